#pragma once

#include "collision/GameCollisionManager.h"
#include "game/GameLevel.h"
#include "platform/collision/CollisionShape.h"
#include "platform/path/PathSurface.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Primitives.h"
#include "platform/scene/Scene.h"

#include <memory>

namespace catalogue {

// A body standing in the scene with a hip sphere on the channels a human's hip carries.
struct Rider {
    std::unique_ptr<wk::Geometry> geometry = wk::Primitives::sphere(10, 8, 8);
    wk::Mesh mesh{geometry.get()};
    wk::CollisionSphere hip{{0, 0, 0}, 15};

    Rider(GameLevel& level, const glm::dvec3& at) {
        hip.channel = GameCollisionManager::COLLISION_CHANNEL_TOUCH | GameCollisionManager::COLLISION_CHANNEL_BLOCK |
                      GameCollisionManager::COLLISION_CHANNEL_ATTACH;
        hip.attachTo(mesh);
        level.scene().attach(mesh);
        mesh.setPosition(at);
    }
    void moveTo(GameLevel& level, const glm::dvec3& at) {
        level.scene().attach(mesh);
        mesh.setPosition(at);
    }
};

}  // namespace catalogue

namespace catalogue {

// Flat walkable ground at y 0, for movers that keep to the ground.
struct Ground {
    std::unique_ptr<wk::Geometry> geometry = wk::Primitives::plane(40000, 40000, 1, 1, false);
    wk::Mesh mesh{geometry.get()};
    wk::PathSurface surface{*geometry};

    explicit Ground(GameLevel& level) {
        surface.attachTo(mesh);
        level.scene().attach(mesh);
    }
};

}  // namespace catalogue
