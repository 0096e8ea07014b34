/*
 * Finds the height at which something can stand by casting rays straight down onto path surfaces
 * and weighing the hit against the terrain. checkForTargetY reads the terrain, then calls
 * getPath_a, which runs getSpecPEPath_a on active surfaces of the global entities and of those in
 * the point's partition cell. Hits are compared as drops below y + maxUp, so the smallest drop is
 * the highest surface. The answer sits in one static record, which the next query that finds a
 * surface overwrites.
 */
#include "path/GamePathManager.h"

#include "collision/GameCollisionManager.h"
#include "core/partition/GamePartition3D.h"
#include "game/GameLevel.h"
#include "obj/environment/GameTerrain.h"
#include "obj/system/GameObjectManager.h"
#include "platform/path/PathSurface.h"
#include "platform/scene/Entity.h"
#include "platform/scene/SceneMath.h"

#include <cmath>
#include <string>

GamePathRecord GamePathManager::record_;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

double GamePathManager::getSpecPEPath_a(const wk::PathSurface& gp, double x, double z, double y, double maxUp,
                                        double maxDown) {
    glm::dmat4 frame;
    gp.frame(frame);
    // The ray is moved into the surface's own space, so the triangles can be tested untransformed.
    const glm::dmat4 inverse = glm::inverse(frame);
    const double top = y + maxUp;
    const glm::dvec3 origin(inverse * glm::dvec4(x, top, z, 1.0));
    // With w = 0 the frame's translation leaves the direction alone.
    glm::dvec3 dir(inverse * glm::dvec4(0.0, -1.0, 0.0, 0.0));
    const double len = glm::length(dir);
    // Written as a negation so that a NaN length, as from a frame without an inverse, is refused
    // too.
    if (!(len > 0.0)) return kNaN;
    dir /= len;
    const double window = maxUp + maxDown;
    glm::dvec3 a, b, c;
    for (std::size_t i = 0; i < gp.triangleCount(); ++i) {
        double t = 0.0;
        if (!gp.triangle(i, a, b, c) || !wk::SceneMath::rayTriangle(origin, dir, a, b, c, t)) continue;
        // t is measured in local units, which differ from world units under scaling, so the drop
        // is taken from the hit point in world space.
        const glm::dvec4 hit = frame * glm::dvec4(origin + t * dir, 1.0);
        const double drop = top - hit.y;
        // With y = 10, maxUp = 2 and maxDown = 3, top is 12 and the window 5: a surface at 9 gives
        // drop 3, one at 6 gives drop 6 and is passed over.
        if (drop >= 0.0 && drop <= window) return drop;
    }
    return kNaN;
}

const GamePathRecord* GamePathManager::getPath_a(double x, double z, double y, double maxUp, double maxDown) {
    GamePartition3D* partition = gameLevel_ ? gameLevel_->gamePartition() : nullptr;
    if (!partition) return nullptr;
    const std::int32_t cell = partition->findLayerCellIndexForPoint(x, y, z);
    if (cell < 0) return nullptr;
    const GamePartitionRootNode& root = partition->gameRootNode();

    double best = kNaN;
    auto examine = [&](const wk::EntityNode& node) {
        for (wk::EntityAttachment* a : wk::PathSurface::surfacesOf(node.entity())) {
            const auto& surface = *static_cast<const wk::PathSurface*>(a);
            if (!surface.active) continue;
            const double d = getSpecPEPath_a(surface, x, z, y, maxUp, maxDown);
            // The first hit is taken because best is still NaN; on equal drops the surface
            // examined earlier stays.
            if (std::isnan(d) || !(std::isnan(best) || d < best)) continue;
            best = d;
            record_.pass = surface.pass;
            // Reached only when this surface became the new best, and ends the walk over this
            // entity's surfaces, not over the other entities.
            if (surface.firstEncountered) break;
        }
    };
    for (const wk::EntityNode* node : root.getGlobalPartitionNode_d()) examine(*node);
    if (const GamePartitionNodeSet* set = root.findIntersectingNodeDictionaryForCellIndex_d(cell)) {
        for (const wk::EntityNode* node : *set) examine(*node);
    }
    if (std::isnan(best)) return nullptr;
    record_.height = y + maxUp - best;
    return &record_;
}

double GamePathManager::checkForTargetY(double sX, double sZ, double sY, double maxUp, double maxDown,
                                        const wk::CollisionShape* blockCE) {
    static const std::string kTerrainName = GameTerrain::UNIQUE_NAME;
    double terrainY = kNaN;
    if (GameObjectManager* objects = gameLevel_ ? gameLevel_->gameObjectManager() : nullptr) {
        if (auto* terrain = dynamic_cast<GameTerrain*>(objects->findByName(kTerrainName))) {
            const double h = terrain->getHeightAt(sX, sZ);
            if (h >= sY - maxDown && h <= sY + maxUp) terrainY = h;  // false for NaN
        }
    }
    double result = terrainY;
    if (const GamePathRecord* path = getPath_a(sX, sZ, sY, maxUp, maxDown)) {
        if (!path->pass) {
            result = kNaN;
        } else if (std::isnan(terrainY) || path->height > terrainY) {
            result = path->height;
        }
    }
    if (!std::isnan(result) && blockCE) {
        // gameLevel_ needs no null check here: without a level both height sources come up empty
        // and result is NaN.
        GameCollisionManager* collision = gameLevel_->gameCollisionManager();
        if (collision && collision->checkCollision(*blockCE, GameCollisionManager::COLLISION_CHANNEL_BLOCK)) {
            result = kNaN;
        }
    }
    return result;
}
