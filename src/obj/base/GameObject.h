#pragma once

#include <string>

class GameLevel;

// Base of every game object: found by unique name in its level's registry, born once, ticked
// while on the acting list, killed once with its level. The registry and the level action are
// the only callers of the lifecycle hooks.
class GameObject {
public:
    GameObject(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});
    virtual ~GameObject();

    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& uniqueName() const { return uniqueName_; }
    const std::string& nickName() const { return nickName_; }
    GameLevel* gameLevel() const { return gameLevel_; }

    virtual void actOnBirth() {}
    virtual void actOnTimeTick() {}
    virtual void actOnDeath() {}

protected:
    std::string uniqueName_;
    std::string nickName_;
    GameLevel* gameLevel_;
};
