#pragma once

class GameLevel;
class GameObject;

// The level action: runs the tick once per render and is the door through which every birth
// and death passes. Each level derives its own with the level's goal logic in onTimeTick.
class GameAction {
public:
    explicit GameAction(GameLevel* gameLevel) : gameLevel_(gameLevel) {}
    virtual ~GameAction() = default;

    GameAction(const GameAction&) = delete;
    GameAction& operator=(const GameAction&) = delete;

    virtual void notifyLevelRender();
    virtual void onTimeTick();
    virtual void onDeath(GameObject* gameObject);
    virtual void onBirth(GameObject* gameObject);
    virtual void gotToBeCurrent() {}
    virtual void ceaseToBeCurrent() {}
    virtual bool handleInput() { return false; }

    GameLevel* gameLevel() const { return gameLevel_; }

protected:
    GameLevel* gameLevel_;
};
