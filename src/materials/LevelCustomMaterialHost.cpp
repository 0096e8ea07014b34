#include "materials/LevelCustomMaterialHost.h"

#include <chrono>

#include "game/GameLevel.h"
#include "game/MainGame.h"
#include "gamepad/GamepadManager.h"
#include "obj/base/GameObject.h"
#include "obj/base/IUserCustomMatOwner.h"
#include "obj/system/GameObjectManager.h"
#include "support/core/GameSupport.h"
#include "materials/CustomMaterialUI.h"
#include "platform/stage/Stage.h"
#include "utils/QORUtils.h"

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

// The screen's display object is not built yet: its state and rules live in CustomMaterialUI.
void LevelCustomMaterialHost::showScreen(CustomMaterialUI& ui) {
    if (MainGame* game = gameLevel_->game())
        ui.layout(game->stage().width(), game->stage().height(), QORUtils::getBtnSize());
}

void LevelCustomMaterialHost::hideScreen(CustomMaterialUI& /*ui*/) {}

double LevelCustomMaterialHost::nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}
