#pragma once

#include "gameobject/CatalogueKit.h"
#include "gameobject/PropAnimation.h"
#include "obj/base/GameObject.h"

// A wall clock with a swinging pendulum and hour, minute and second hands. It never ticks: the
// level that places it advances its animator.
class Clock : public GameObject {
public:
    Clock(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});
    ~Clock() override;

    void actOnBirth() override;

    wk::Mesh* clockMesh() const { return clockMesh_; }
    GameSkeletonAnimator* animator() const { return animation_.animator(); }

private:
    CatalogueKit kit_;
    PropAnimation animation_;
    wk::Mesh* clockMesh_ = nullptr;
};
