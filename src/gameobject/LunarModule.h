#pragma once

#include "gameobject/CatalogueKit.h"
#include "obj/base/GameObject.h"

#include <memory>

namespace wk {
class Mover;
}

// The lunar module: it blocks walking, rides in the rocket, and after staging turns half a
// turn while drifting, by a one-minute plan.
class LunarModule : public GameObject {
public:
    static constexpr double ROTATE_MS = 60000.0;
    static constexpr double ROTATE_SPIN = -3.0;
    static constexpr double ROTATE_SPEED = 0.5298819609054785;

    LunarModule(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});
    ~LunarModule() override;

    void actOnBirth() override;
    void actOnTimeTick() override;

    // Starts the turn from where the module stands now, again if called again.
    void fireRotate();

    wk::Mesh* lunarmoduleMesh() const { return mesh_; }
    wk::CollisionSphere* blockCollision() const { return block_; }
    wk::Mover* mover() const { return mover_.get(); }

private:
    CatalogueKit kit_;
    wk::Mesh* mesh_ = nullptr;
    wk::CollisionSphere* block_ = nullptr;
    std::unique_ptr<wk::Mover> mover_;
};
