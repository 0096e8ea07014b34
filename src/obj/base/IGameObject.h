#pragma once

#include "platform/scene/SceneOwner.h"

#include <string>

class GameLevel;

// What every object in a level is: the owner recorded on the entities it makes, so that picking,
// collisions and deaths lead back to it, with its identity and its three lifecycle hooks.
class IGameObject : public wk::SceneOwner {
public:
    virtual const std::string& uniqueName() const = 0;
    virtual GameLevel* gameLevel() const = 0;
    virtual void actOnBirth() = 0;
    virtual void actOnDeath() = 0;
    virtual void actOnTimeTick() = 0;
};
