#pragma once

#include "gameobject/StaticProp.h"

// A grave on a low platform: walkable on top, blocking around it.
class Grave : public StaticProp {
public:
    Grave(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});

    wk::Mesh* graveMesh() const { return mesh(); }
};
