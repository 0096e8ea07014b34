#pragma once

#include "gameobject/HoldableProp.h"

// A loose tree branch; the island hangs the apple at its tip.
class Branch : public HoldableProp {
public:
    Branch(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});

    wk::Mesh* branchMesh() const { return mesh(); }
};
