#pragma once

#include "gameobject/CatalogueKit.h"
#include "obj/base/GameObject.h"

namespace wk {
class Mesh;
}

// The childhood road: a long flat plane made at birth, its texture repeating every 1000 units.
class Road : public GameObject {
public:
    static constexpr double LENGTH = 200000.0;
    static constexpr double WIDTH = 1000.0;

    Road(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});
    ~Road() override;

    void actOnBirth() override;
    wk::Mesh* roadMesh() const { return roadMesh_; }

private:
    CatalogueKit kit_;
    wk::Mesh* roadMesh_ = nullptr;
};
