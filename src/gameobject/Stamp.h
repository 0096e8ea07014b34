#pragma once

#include "gameobject/HoldableProp.h"

namespace wk {
class CollisionCapsule;
}

// A rubber stamp, face at its origin; the school grades a paper where its face touches the name line.
class Stamp : public HoldableProp {
public:
    Stamp(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});

    wk::Mesh* stampMesh() const { return mesh(); }
    const glm::dvec3& stampHoldPosition() const { return holdPosition_; }
    wk::CollisionCapsule* stampTipCollision = nullptr;

protected:
    void buildExtras() override;
};
