#pragma once

#include "gameobject/CatalogueKit.h"
#include "obj/base/GameObject.h"

#include <vector>

namespace wk {
class Mesh;
}

// The company's lab: one mesh of four parts with four office desks and four chairs as children.
class Lab : public GameObject {
public:
    Lab(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});
    ~Lab() override;

    void actOnBirth() override;

    wk::Mesh* labMesh() const { return labMesh_; }
    const std::vector<wk::Mesh*>& desks() const { return desks_; }
    const std::vector<wk::Mesh*>& chairs() const { return chairs_; }

private:
    CatalogueKit kit_;
    wk::Mesh* labMesh_ = nullptr;
    std::vector<wk::Mesh*> desks_;
    std::vector<wk::Mesh*> chairs_;
};
