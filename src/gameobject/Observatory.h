#pragma once

#include "gameobject/CatalogueKit.h"
#include "gameobject/PropAnimation.h"
#include "obj/base/GameObject.h"

// An observatory whose dome door opens once, slowly, when its level asks.
class Observatory : public GameObject {
public:
    Observatory(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});
    ~Observatory() override;

    void actOnBirth() override;
    void actOnTimeTick() override;

    // Starts the door; a second call changes nothing.
    void open();

    wk::Mesh* observatoryMesh() const { return observatoryMesh_; }
    void setObservatoryMesh(wk::Mesh* mesh) { observatoryMesh_ = mesh; }
    wk::CollisionSphere* observatoryPowerCollision() const { return power_; }
    GameSkeletonAnimator* animator() const { return animation_.animator(); }

    bool bOpened = false;

private:
    CatalogueKit kit_;
    PropAnimation animation_;
    wk::Mesh* observatoryMesh_ = nullptr;
    wk::CollisionSphere* power_ = nullptr;
};
