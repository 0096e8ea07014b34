/*
 * Builds a single textured plane at birth and moves its texture on by a fixed step each tick. The
 * mesh and the flow are set up only when the texture is there, but the object registers for ticks
 * either way.
 */
#include "gameobject/Sea_Blue.h"

#include "game/GameLevel.h"
#include "materials/GameMaterial.h"
#include "materials/GameMaterialManager.h"
#include "platform/anim/UVAnimation.h"
#include "platform/scene/MaterialSetting.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Mover.h"
#include "platform/scene/Primitives.h"

Sea_Blue::Sea_Blue(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : GameObject(std::move(uniqueName), gameLevel, std::move(nickName)), kit_(*this, gameLevel_) {
    kit_.request({"t_sea.atf"});
}

Sea_Blue::~Sea_Blue() = default;

void Sea_Blue::actOnBirth() {
    GameObject::actOnBirth();
    wk::MaterialSetting* setting = kit_.settingFor("t_sea");
    if (setting->texture) {
        GameMaterial* material = gameLevel_->gameMaterialManager()->createSimpleGameMaterail(true, false, true);
        mesh_ = kit_.mesh(kit_.keep(wk::Primitives::plane(1024, 1024, 1, 1, false, false, 96, 96)), material, setting,
                          wk::BoundingVolume::Kind::Box, false);
        // The 1024-unit plane becomes 262144 units a side (1024 x 256).
        mesh_->scaleBy(256);
        addToScene(*mesh_);
        // The flow works on the same setting the mesh was given, which is how its changes reach
        // the plane.
        flow_.start(setting, "float", {0, 0, 1, 1, 0, 12000000}, {1, 1, 1, 1, 360, 0});
    }
    registerActing();
    kit_.reportMissing();
}

void Sea_Blue::actOnTimeTick() {
    flow_.advance(BackdropParts::TICK_MS);
}
