#pragma once

#include "game/GameLevel.h"
#include "platform/path/PathSurface.h"
#include "platform/scene/Entity.h"
#include "platform/scene/Scene.h"

#include <memory>
#include <vector>

// A flat square path surface at height y over [x0, x1] x [z0, z1] on an entity of its own in the
// level's scene; pass false makes it blocking.
struct PathFloor {
    std::unique_ptr<wk::Entity> entity = std::make_unique<wk::Entity>();
    std::unique_ptr<wk::PathSurface> surface;

    PathFloor(GameLevel& level, double x0, double x1, double z0, double z1, double y, bool pass = true) {
        entity->setBounds(wk::BoundingVolume::box({x0, y - 1, z0}, {x1, y + 1, z1}));
        level.scene().attach(*entity);
        surface = std::make_unique<wk::PathSurface>(std::vector<double>{x0, y, z0, x1, y, z0, x1, y, z1, x0, y, z1},
                                                    std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3});
        surface->pass = pass;
        surface->attachTo(*entity);
    }
};
