#pragma once

#include "gameobject/CatalogueKit.h"
#include "gameobject/PropAnimation.h"
#include "obj/base/GameObject.h"

// The arms between the gantry and the rocket. Their clip swings them between away (animator
// time 8000) and at the rocket (0), and the walkway on the arm's end joint goes with them.
class TowerArms : public GameObject {
public:
    static constexpr double AWAY_TIME = 8000.0;
    static constexpr double CLIP_SPEED = 0.02;
    // The joint the walkway hangs on.
    static constexpr int WALKWAY_JOINT = 3;

    TowerArms(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});
    ~TowerArms() override;

    void actOnBirth() override;
    void actOnTimeTick() override;

    // Starts a swing to the other end; nothing while a swing is under way.
    void startMove();

    // 1: away or swinging from away toward the rocket; 0: at the rocket or swinging back.
    int armState() const { return armState_; }
    wk::Mesh* armsMesh() const { return armsMesh_; }
    wk::PathSurface* walkway() const { return walkway_; }
    GameSkeletonAnimator* animator() const { return animation_.animator(); }

private:
    CatalogueKit kit_;
    PropAnimation animation_;
    wk::Mesh* armsMesh_ = nullptr;
    wk::PathSurface* walkway_ = nullptr;
    int armState_ = 1;
};
