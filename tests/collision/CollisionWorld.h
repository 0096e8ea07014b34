#pragma once

#include "collision/GameCollisionManager.h"
#include "core/partition/GamePartition3D.h"
#include "platform/scene/Entity.h"
#include "platform/scene/Scene.h"
#include "tests/game/GameTestSupport.h"

#include <memory>
#include <vector>

// A test level whose scene has one 10 x 10 layer of 2048-unit cells centred on the origin, and
// entities the test places by their bounds (a 10-unit box around the position).
struct CollisionWorld {
    CallLog log;
    TestGame game{&log};
    std::unique_ptr<GameLevel> level = game.createGameLevel(0);
    std::vector<std::unique_ptr<wk::Entity>> entities;

    CollisionWorld() {
        level->installPartition(std::make_unique<GamePartition3D>(
            std::vector<GamePartitionLayer>{GamePartitionLayer(0, 0, 0, 81920, 10, 10, 10)}));
    }
    wk::Entity& entity(const glm::dvec3& at, double half = 5) {
        entities.push_back(std::make_unique<wk::Entity>());
        wk::Entity& e = *entities.back();
        e.setBounds(wk::BoundingVolume::box(glm::dvec3(-half), glm::dvec3(half)));
        e.setPosition(at);
        level->scene().attach(e);
        return e;
    }
    GameCollisionManager& collision() { return *level->gameCollisionManager(); }
    GamePartition3D& partition() { return *level->gamePartition(); }
};
