#pragma once

#include "gameobject/StaticProp.h"

// A corridor of floor, walls and ceiling.
class Passage : public StaticProp {
public:
    Passage(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});

    wk::Mesh* passageMesh() const { return mesh(); }
};
