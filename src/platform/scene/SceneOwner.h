#pragma once

namespace wk {

// The game object an entity belongs to. Picking, collisions and deaths report entities, and the
// game finds its own object through this base; the scene never calls into it.
class SceneOwner {
public:
    virtual ~SceneOwner() = default;
};

}  // namespace wk
