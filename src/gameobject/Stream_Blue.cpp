/*
 * Lays out a long textured strip at birth and moves its texture on by a fixed step each tick. Mesh
 * and flow depend on the texture being there; the registration for ticks does not.
 */
#include "gameobject/Stream_Blue.h"

#include "game/GameLevel.h"
#include "materials/GameMaterial.h"
#include "materials/GameMaterialManager.h"
#include "platform/anim/UVAnimation.h"
#include "platform/scene/MaterialSetting.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Mover.h"
#include "platform/scene/Primitives.h"

Stream_Blue::Stream_Blue(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : GameObject(std::move(uniqueName), gameLevel, std::move(nickName)), kit_(*this, gameLevel_) {
    kit_.request({"t_stream.atf"});
}

Stream_Blue::~Stream_Blue() = default;

void Stream_Blue::actOnBirth() {
    GameObject::actOnBirth();
    wk::MaterialSetting* setting = kit_.settingFor("t_stream");
    if (setting->texture) {
        GameMaterial* material = gameLevel_->gameMaterialManager()->createSimpleGameMaterail(true, true, true);
        // The last two arguments are the sides divided by 1000, 85 to 0.085 and 20480 to 20.48;
        // change a side and its partner together.
        mesh_ = kit_.mesh(kit_.keep(wk::Primitives::plane(85, 20480, 1, 1, false, false, 0.085, 20.48)), material,
                          setting, wk::BoundingVolume::Kind::Box, false);
        addToScene(*mesh_);
        flow_.start(setting, "float", {0, 0, 1, 1, 0, 30000}, {0, 1, 1, 1, 0, 0});
    }
    registerActing();
    kit_.reportMissing();
}

void Stream_Blue::actOnTimeTick() {
    flow_.advance(BackdropParts::TICK_MS);
}
