#pragma once

#include "obj/base/IFocusable.h"

class ScriptPlayerMovementController;

namespace wk {
class CollisionShape;
class Entity;
}  // namespace wk

// An object driven by words and scripts: the entity its mover moves, that mover, and the shape
// that must not push into a blocking one when the mover sets it on the ground.
class IScriptPlayer : public virtual IFocusable {
public:
    virtual wk::Entity* playerEntity() = 0;
    // The mover of playerEntity, which the keyword handlers address.
    virtual ScriptPlayerMovementController* playerMovementController() = 0;
    // None: only the ground decides where the player may stand.
    virtual wk::CollisionShape* blockCollisionElement() = 0;
};
