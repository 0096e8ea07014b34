/*
 * Carries the custom material tool's requests to the level, its game and that game's services. The
 * targets are looked up through gameLevel_ at the time of the call, and gameLevel_ must not be
 * null. When the game or the service is absent, the request is dropped and the caller is not told.
 */
#include "materials/LevelCustomMaterialHost.h"

#include <chrono>

#include "game/GameLevel.h"
#include "game/MainGame.h"
#include "gamepad/GamepadManager.h"
#include "obj/base/GameObject.h"
#include "obj/base/IUserCustomMatOwner.h"
#include "obj/system/GameObjectManager.h"
#include "support/asset/GameSupportAsset.h"
#include "support/core/GameSupport.h"
#include "materials/CustomMaterialUI.h"
#include "platform/stage/Stage.h"
#include "utils/QORUtils.h"

// Null means either that no object has this name or that the object found is not an
// IUserCustomMatOwner.
IUserCustomMatOwner* LevelCustomMaterialHost::findCustomMatOwner(const std::string& uniqueName) {
    GameObjectManager* objects = gameLevel_->gameObjectManager();
    if (!objects) return nullptr;
    return dynamic_cast<IUserCustomMatOwner*>(objects->findByName(uniqueName));
}

void LevelCustomMaterialHost::requestLevelBlock() { gameLevel_->requestLevelBlock(); }

void LevelCustomMaterialHost::requestLevelUnblock() { gameLevel_->requestLevelUnblock(); }

void LevelCustomMaterialHost::requestStopPadInput() {
    if (MainGame* game = gameLevel_->game(); game && game->gamepadManager()) game->gamepadManager()->requestStopPadInput();
}

void LevelCustomMaterialHost::requestStartPadInput() {
    if (MainGame* game = gameLevel_->game(); game && game->gamepadManager())
        game->gamepadManager()->requestStartPadInput();
}

void LevelCustomMaterialHost::requestLocalImage() {
    if (MainGame* game = gameLevel_->game(); game && game->gameSupport()) game->gameSupport()->requestLocalImage();
}

// The screen goes over the 3D view and lays itself out once on the stage; for a game placed on a
// stage but not in its display list it is laid out on that stage's size, so the reference
// rectangle holds.
void LevelCustomMaterialHost::showScreen(CustomMaterialUI& ui) {
    MainGame* game = gameLevel_->game();
    if (!game) return;
    // Set before addChild, so the pictures are available if adding the screen lays it out at once.
    // The lambda keeps a raw pointer, so the game must outlive its use.
    ui.setArtSource([game](const std::string& name) { return GameSupportAsset::embeddedPicture(game, name); });
    game->addChild(ui);
    if (!ui.onStage() && game->bOnStage())
        ui.layout(game->stage().width(), game->stage().height(), QORUtils::getBtnSize());
}

void LevelCustomMaterialHost::hideScreen(CustomMaterialUI& ui) {
    // Goes by the screen's actual parent, so a screen that was never shown is left alone.
    if (ui.parent()) ui.parent()->removeChild(ui);
}

double LevelCustomMaterialHost::nowMs() {
    using namespace std::chrono;
    // A steady clock does not jump when the system time is changed, but its start is arbitrary, so
    // only differences between two readings mean anything. Fractions are kept: 1,500,000 ns gives
    // 1.5.
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}
