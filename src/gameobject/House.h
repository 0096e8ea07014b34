#pragma once

#include "gameobject/StaticProp.h"

// A house with a hedge, a water wall and a flowered path; it only blocks.
class House : public StaticProp {
public:
    House(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});

    wk::Mesh* houseMesh() const { return mesh(); }
};
