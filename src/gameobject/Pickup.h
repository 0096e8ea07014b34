#pragma once

#include "gameobject/StaticProp.h"

// A pickup truck that keeps characters off its footprint.
class Pickup : public StaticProp {
public:
    Pickup(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});

    wk::Mesh* pickupMesh() const { return mesh(); }
};
