#pragma once

#include "gameobject/HoldableProp.h"

namespace wk {
class CollisionCapsule;
}

// A pencil, tip at its origin along +y; the school marks an answer where its tip touches a line.
class Pencil : public HoldableProp {
public:
    Pencil(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});

    wk::Mesh* pencilMesh() const { return mesh(); }
    const glm::dvec3& pencilHoldPosition() const { return holdPosition_; }
    wk::CollisionCapsule* pencilTipCollision = nullptr;

protected:
    void buildExtras() override;
};
