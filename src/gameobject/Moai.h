#pragma once

#include "gameobject/StaticProp.h"

// A large stone head that blocks with one capsule.
class Moai : public StaticProp {
public:
    Moai(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});

    wk::Mesh* moaiMesh() const { return mesh(); }
};
