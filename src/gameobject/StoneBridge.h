#pragma once

#include "gameobject/StaticProp.h"

// A stone footbridge with a walkable deck.
class StoneBridge : public StaticProp {
public:
    StoneBridge(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});

    wk::Mesh* stonebridgeMesh() const { return mesh(); }
};
