#pragma once

#include "gameobject/CatalogueKit.h"
#include "gameobject/PropAnimation.h"
#include "obj/base/GameObject.h"

// A time clock on the wall with hour, minute and second hands and a touch sphere. Advanced by
// its level, like the clock.
class Attendancemachine : public GameObject {
public:
    Attendancemachine(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});
    ~Attendancemachine() override;

    void actOnBirth() override;

    wk::Mesh* attendancemachineMesh() const { return mesh_; }
    wk::CollisionSphere* attendancemachineCollision() const { return collision_; }
    GameSkeletonAnimator* animator() const { return animation_.animator(); }

private:
    CatalogueKit kit_;
    PropAnimation animation_;
    wk::Mesh* mesh_ = nullptr;
    wk::CollisionSphere* collision_ = nullptr;
};
