#pragma once

#include "gameobject/BackdropParts.h"
#include "gameobject/CatalogueKit.h"
#include "obj/base/GameObject.h"

#include <memory>
#include <vector>

// A small Earth in the moon city's sky, spinning about its y axis.
class SmallEarth : public GameObject {
public:
    SmallEarth(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});
    ~SmallEarth() override;

    void actOnBirth() override;
    void actOnTimeTick() override;

    wk::Mesh* earth_smallMesh() const { return mesh_; }

private:
    CatalogueKit kit_;
    wk::Mesh* mesh_ = nullptr;
    std::unique_ptr<wk::Mover> spin_;
};
