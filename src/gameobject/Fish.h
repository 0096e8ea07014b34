#pragma once

#include "gameobject/CatalogueKit.h"
#include "gameobject/PropAnimation.h"
#include "obj/base/GameObject.h"

class GameMaterial;

// A fish swimming in place while it is on the acting list; its level moves it through the water.
class Fish : public GameObject {
public:
    Fish(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});
    ~Fish() override;

    void actOnBirth() override;
    void actOnTimeTick() override;

    wk::Mesh* fishMesh() const { return fishMesh_; }
    GameSkeletonAnimator* animator() const { return animation_.animator(); }
    // Its material is its own, so a level may tint it.
    GameMaterial* fishMaterial() const { return material_; }

    wk::CollisionCapsule* fishCollision = nullptr;

private:
    CatalogueKit kit_;
    PropAnimation animation_;
    wk::Mesh* fishMesh_ = nullptr;
    GameMaterial* material_ = nullptr;
};
