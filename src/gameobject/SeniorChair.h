#pragma once

#include "gameobject/CatalogueKit.h"
#include "obj/base/GameObject.h"

// A two-part armchair with a walkable seat; the capsule owns three.
class SeniorChair : public GameObject {
public:
    SeniorChair(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});
    ~SeniorChair() override;

    void actOnBirth() override;

    wk::Mesh* seniorchairMesh() const { return mesh_; }

private:
    CatalogueKit kit_;
    wk::Mesh* mesh_ = nullptr;
};
