#pragma once

#include "gameobject/StaticProp.h"

// A satellite with solar panels.
class Satellite : public StaticProp {
public:
    Satellite(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});

    wk::Mesh* satelliteMesh() const { return mesh(); }
};
