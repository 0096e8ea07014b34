#pragma once

#include "gameobject/StaticProp.h"

// An apple; the island hangs it on the branch.
class Apple : public StaticProp {
public:
    Apple(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});

    wk::Mesh* appleMesh() const { return mesh(); }
};
