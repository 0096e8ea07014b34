#pragma once

#include "gameobject/BackdropParts.h"
#include "gameobject/CatalogueKit.h"
#include "obj/base/GameObject.h"

#include <memory>
#include <vector>

// The moon as a disc that always faces the camera.
class Moon_S : public GameObject {
public:
    Moon_S(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});
    ~Moon_S() override;

    void actOnBirth() override;


    wk::Mesh* moonSprite3D() const { return mesh_; }

private:
    CatalogueKit kit_;
    wk::Mesh* mesh_ = nullptr;
};
