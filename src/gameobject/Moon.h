#pragma once

#include "gameobject/BackdropParts.h"
#include "gameobject/CatalogueKit.h"
#include "obj/base/GameObject.h"

#include <memory>
#include <vector>

// The Moon: a still sphere lit by ambient light only.
class Moon : public GameObject {
public:
    Moon(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});
    ~Moon() override;

    void actOnBirth() override;


    wk::Mesh* moonMesh() const { return mesh_; }

private:
    CatalogueKit kit_;
    wk::Mesh* mesh_ = nullptr;
};
