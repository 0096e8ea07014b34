#pragma once

#include "gameobject/HoldableProp.h"

// A prize cup, gripped up its stem.
class PrizeCup : public HoldableProp {
public:
    PrizeCup(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});

    wk::Mesh* prizecupMesh() const { return mesh(); }
    const glm::dvec3& prizecupHoldPosition() const { return holdPosition_; }
};
