#pragma once

#include "gameobject/CatalogueKit.h"
#include "obj/base/GameObject.h"

#include <memory>

namespace wk {
class CubeTexture;
}

// Outer space around the space levels: the engine's sky box over a star-field cube texture.
class Space : public GameObject {
public:
    Space(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});
    ~Space() override;

    void actOnBirth() override;

    wk::Mesh* skyBoxMesh() const { return mesh_; }
    const wk::CubeTexture* cubeTexture() const { return cube_.get(); }

private:
    CatalogueKit kit_;
    std::unique_ptr<wk::CubeTexture> cube_;
    std::unique_ptr<wk::Material> material_;
    wk::Mesh* mesh_ = nullptr;
};
