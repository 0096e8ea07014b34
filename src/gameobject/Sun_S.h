#pragma once

#include "gameobject/BackdropParts.h"
#include "gameobject/CatalogueKit.h"
#include "obj/base/GameObject.h"

#include <memory>
#include <vector>

// The sun as a disc that always faces the camera.
class Sun_S : public GameObject {
public:
    Sun_S(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});
    ~Sun_S() override;

    void actOnBirth() override;


    wk::Mesh* sunSprite3D() const { return mesh_; }

private:
    CatalogueKit kit_;
    wk::Mesh* mesh_ = nullptr;
};
