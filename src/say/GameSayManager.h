#pragma once

class GameLevel;
class qorcore;

// This frame's words for the level.
class GameSayManager {
public:
    explicit GameSayManager(GameLevel* gameLevel) : gameLevel_(gameLevel) {}
    virtual ~GameSayManager() = default;

    GameSayManager(const GameSayManager&) = delete;
    GameSayManager& operator=(const GameSayManager&) = delete;

    GameLevel* gameLevel() const { return gameLevel_; }

    // Publishes this frame's words; called once per render by the frame loop.
    virtual void notifyLevelRender(const qorcore&) {}

protected:
    GameLevel* gameLevel_;
};
