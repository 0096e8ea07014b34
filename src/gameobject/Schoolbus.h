#pragma once

#include "gameobject/StaticProp.h"

// A school bus; its blocking element holds even while the bus is hidden.
class Schoolbus : public StaticProp {
public:
    Schoolbus(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});

    wk::Mesh* schoolbusMesh() const { return mesh(); }
};
