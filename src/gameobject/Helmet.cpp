/*
 * Builds a holdable helmet that carries a working button as a child of its mesh. The button is
 * born before the helmet, because the helmet's own birth calls buildExtras(), which needs the
 * finished button mesh.
 */
#include "gameobject/Helmet.h"

#include "game/GameInfoManager.h"
#include "game/GameLevel.h"
#include "game/MainGame.h"
#include "materials/GameMaterialManager.h"
#include "obj/world/button/GameButton.h"
#include "platform/core/PlatformError.h"
#include "platform/scene/Mesh.h"
#include "platform/text/Html.h"

namespace {

const HoldableProp::Spec& spec() {
    static const HoldableProp::Spec s{{"g_helmet.awd", "t_helmet.atf"}, "helmet_geom", "t_helmet",
                                      &GameMaterialManager::getMat_Common_DifTex, wk::BoundingVolume::Kind::Box,
                                      {0, 0, -10}, {0, 0, 0}, {0, 0, 0}};
    return s;
}

}  // namespace

// The name parameter has been moved from by the time the button is made, so the button's name is
// built from the stored uniqueName_: "h1" gives "h1_TfBtn".
Helmet::Helmet(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : HoldableProp(std::move(uniqueName), gameLevel, std::move(nickName), spec()),
      transferButton_(std::make_unique<GameButton>(uniqueName_ + BUTTON_SUFFIX, gameLevel_)) {}

Helmet::~Helmet() {
    // The button's mesh hangs on the helmet's; let it go before the helmet's mesh.
    transferButton_.reset();
}

void Helmet::actOnBirth() {
    try {
        transferButton_->actOnBirth();
        // Set only when the button's birth ran to its end, so buildExtras() ignores a button that
        // failed halfway.
        buttonBorn_ = true;
    } catch (const wk::PlatformError& e) {
        // A helmet without its button still stands and can be held.
        if (GameInfoManager* info = gameLevel_->game() ? gameLevel_->game()->gameInfoManager() : nullptr)
            info->setRenderDialog(wk::escapeHtml(e.what()));
    }
    HoldableProp::actOnBirth();
}

void Helmet::buildExtras() {
    wk::Mesh* button = buttonBorn_ ? transferButton_->buttonMesh() : nullptr;
    if (!button) return;
    // The button is taken off any parent it has before it joins the helmet; the position and
    // rotation set below are then relative to the helmet.
    button->removeFromParent();
    mesh()->attach(*button);
    button->setPosition({13, 5, 0});
    button->setRotation({0, 0, -90});
}
