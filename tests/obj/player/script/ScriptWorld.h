#pragma once

#include "core/partition/GamePartition3D.h"
#include "obj/system/GOCommonElement.h"
#include "tests/game/GameTestSupport.h"
#include "tests/obj/player/script/PathFloor.h"
#include "tests/obj/player/script/ScriptPlayerTestCube.h"

#include <memory>
#include <vector>

// A running test level with the shared element and the game's partition (one 10 x 10 layer of
// 2048-unit cells), where tests lay flat path surfaces and place test cubes.
struct ScriptWorld {
    RunningGame g;
    std::vector<std::unique_ptr<PathFloor>> floors;

    ScriptWorld() {
        g.startUp();
        level().installPartition(std::make_unique<GamePartition3D>(
            std::vector<GamePartitionLayer>{GamePartitionLayer(0, 0, 0, 81920, 10, 10, 10)}));
        level().gameObjectManager()->registerThenBirth(std::make_unique<GOCommonElement>("", &level()));
    }
    GameLevel& level() { return g.level(); }

    // A square surface at height y over [x0, x1] x [z0, z1]; pass false blocks.
    void floor(double x0, double x1, double z0, double z1, double y, bool pass = true) {
        floors.push_back(std::make_unique<PathFloor>(level(), x0, x1, z0, z1, y, pass));
    }

    ScriptPlayerTestCube& cube(const std::string& name, const glm::dvec3& at, const std::string& nick = {}) {
        auto owned = std::make_unique<ScriptPlayerTestCube>(name, &level(), nick);
        owned->startPosition = at;
        return static_cast<ScriptPlayerTestCube&>(*level().gameObjectManager()->registerThenBirth(std::move(owned)));
    }
};
