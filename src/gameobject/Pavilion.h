#pragma once

#include "gameobject/StaticProp.h"

// An open pavilion with a walkable raised floor.
class Pavilion : public StaticProp {
public:
    Pavilion(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});

    wk::Mesh* pavilionMesh() const { return mesh(); }
};
