#pragma once

#include "core/partition/GamePartition3D.h"
#include "obj/system/GOCommonElement.h"
#include "platform/path/PathSurface.h"
#include "platform/scene/Entity.h"
#include "platform/scene/Scene.h"
#include "tests/game/GameTestSupport.h"
#include "tests/obj/player/script/ScriptPlayerTestCube.h"

#include <memory>
#include <vector>

// A running test level with the shared element and the game's partition (one 10 x 10 layer of
// 2048-unit cells), where tests lay flat path surfaces and place test cubes.
struct ScriptWorld {
    RunningGame g;
    std::vector<std::unique_ptr<wk::Entity>> entities;
    std::vector<std::unique_ptr<wk::PathSurface>> surfaces;

    ScriptWorld() {
        g.startUp();
        level().installPartition(std::make_unique<GamePartition3D>(
            std::vector<GamePartitionLayer>{GamePartitionLayer(0, 0, 0, 81920, 10, 10, 10)}));
        level().gameObjectManager()->registerThenBirth(std::make_unique<GOCommonElement>("", &level()));
    }
    GameLevel& level() { return g.level(); }

    // A square surface at height y over [x0, x1] x [z0, z1]; pass false blocks.
    wk::PathSurface& floor(double x0, double x1, double z0, double z1, double y, bool pass = true) {
        entities.push_back(std::make_unique<wk::Entity>());
        wk::Entity& e = *entities.back();
        e.setBounds(wk::BoundingVolume::box({x0, y - 1, z0}, {x1, y + 1, z1}));
        level().scene().attach(e);
        surfaces.push_back(std::make_unique<wk::PathSurface>(
            std::vector<double>{x0, y, z0, x1, y, z0, x1, y, z1, x0, y, z1}, std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
        surfaces.back()->pass = pass;
        surfaces.back()->attachTo(e);
        return *surfaces.back();
    }

    ScriptPlayerTestCube& cube(const std::string& name, const glm::dvec3& at, const std::string& nick = {}) {
        auto owned = std::make_unique<ScriptPlayerTestCube>(name, &level(), nick);
        owned->startPosition = at;
        return static_cast<ScriptPlayerTestCube&>(*level().gameObjectManager()->registerThenBirth(std::move(owned)));
    }
};
