#pragma once

#include "gameobject/StaticProp.h"
#include "platform/collision/CollisionShape.h"

// A fishing line ending in a tin that catches fish by touch.
class Fishingtin : public StaticProp {
public:
    Fishingtin(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});

    wk::Mesh* fishingtinMesh() const { return mesh(); }
    wk::CollisionSphere* fishingtinCollision() const {
        return shapes().empty() ? nullptr : static_cast<wk::CollisionSphere*>(shapes()[0]);
    }
};
