#pragma once

#include "level/common/LevelActionWin.h"

#include <glm/glm.hpp>

#include <array>
#include <memory>
#include <vector>

namespace wk {
class CollisionShape;
class Mesh;
class Mover;
}  // namespace wk

// The childhood's tick: the fish swim down the stream and back to its head; a fish touching the
// fishing tin is caught and hangs in it, which reveals the cup, Jack and the bus; Andy holding
// the cup wins.
class LevelActionChildhood : public LevelActionWin {
public:
    struct FishSpec {
        const char* name;
        glm::dvec3 start;
        double scale;
        bool bTinted;
        glm::dvec3 colour;
        double speed;
        glm::dvec3 inTin;
    };
    static constexpr std::array<FishSpec, 4> FISH = {{
        {"Fish1", {-3230, 20, 4000}, 0.5, true, {0.75, 0.5, 1}, 0.55, {5, -55, 5}},
        {"Fish2", {-3245, 20, 4000}, 0.6, true, {1, 0.05, 0.05}, 0.65, {0, -55, 5}},
        {"Fish3", {-3260, 20, 4000}, 0.7, true, {1, 0.75, 0.05}, 0.75, {-5, -55, -5}},
        {"Fish4", {-3275, 20, 4000}, 0.8, false, {1, 1, 1}, 0.8, {0, -55, -5}},
    }};

    explicit LevelActionChildhood(GameLevel* gameLevel);
    ~LevelActionChildhood() override;

    void onTimeTick() override;

    // Fish i swims with its own mover, at a constant speed, 90 degrees left of its facing.
    void setFishMover(std::size_t i, wk::Mesh* fishMesh, double speed);
    wk::Mover* fishMover(std::size_t i) const { return fishMovers_[i].get(); }

private:
    std::array<std::unique_ptr<wk::Mover>, 4> fishMovers_;
    std::array<bool, 4> bActing_{};
    std::vector<wk::CollisionShape*> fishingtincollision_v;
};
