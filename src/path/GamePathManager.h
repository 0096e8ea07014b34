#pragma once

#include <limits>

class GameLevel;

namespace wk {
class CollisionShape;
class PathSurface;
}  // namespace wk

// The answer of getPath_a: whether the highest surface found is walkable, and its world height.
// One record serves every call; a caller reads both slots before its next query.
struct GamePathRecord {
    bool pass = false;
    double height = std::numeric_limits<double>::quiet_NaN();
};

// Ground-height queries over the level's terrain ("gameterrain") and the path surfaces of the
// entities in the partition cell under a point (and of the global entities). Heights are world
// units; NaN is no place.
class GamePathManager {
public:
    explicit GamePathManager(GameLevel* gameLevel) : gameLevel_(gameLevel) {}
    virtual ~GamePathManager() = default;

    GamePathManager(const GamePathManager&) = delete;
    GamePathManager& operator=(const GamePathManager&) = delete;

    GameLevel* gameLevel() const { return gameLevel_; }

    // Drop from y + maxUp down to the surface at (x, z) when that lies within maxUp + maxDown,
    // else NaN. The first triangle in index order with such a hit decides. Note x, z, y.
    double getSpecPEPath_a(const wk::PathSurface& gp, double x, double z, double y, double maxUp, double maxDown);
    // The highest active surface at (x, z) between y - maxDown and y + maxUp, or nullptr.
    const GamePathRecord* getPath_a(double x, double z, double y, double maxUp, double maxDown);
    // Where a walker at (sX, sY, sZ) may stand within the window, or NaN: the higher of the
    // terrain and a walkable surface; a blocking surface on top, or blockCE touching anything on
    // the block channel, leaves no place.
    double checkForTargetY(double sX, double sZ, double sY = 0, double maxUp = 2147483647,
                           double maxDown = 2147483647, const wk::CollisionShape* blockCE = nullptr);

    static const GamePathRecord& pathRecord() { return record_; }

protected:
    GameLevel* gameLevel_;

private:
    static GamePathRecord record_;
};
