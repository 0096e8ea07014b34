#pragma once

#include "gameobject/CatalogueKit.h"
#include "obj/base/GameObject.h"

namespace wk {
class Mesh;
}

// Six bushes sharing one two-sided alpha setting. A scenery set: the level adds the meshes it wants.
class Bush : public GameObject {
public:
    Bush(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});
    ~Bush() override;

    void actOnBirth() override;

    wk::Mesh* bush1Mesh = nullptr;
    wk::Mesh* bush2Mesh = nullptr;
    wk::Mesh* bush3Mesh = nullptr;
    wk::Mesh* bush4Mesh = nullptr;
    wk::Mesh* bush5Mesh = nullptr;
    wk::Mesh* bush6Mesh = nullptr;

private:
    CatalogueKit kit_;
};
