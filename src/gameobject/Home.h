#pragma once

#include "gameobject/StaticProp.h"

// The home interior of the moon city: one mesh of eight parts.
class Home : public StaticProp {
public:
    Home(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});

    wk::Mesh* homeMesh() const { return mesh(); }
};
