#pragma once

class GameLevel;

// The level's shared materials and light pickers.
class GameMaterialManager {
public:
    explicit GameMaterialManager(GameLevel* gameLevel) : gameLevel_(gameLevel) {}
    virtual ~GameMaterialManager() = default;

    GameMaterialManager(const GameMaterialManager&) = delete;
    GameMaterialManager& operator=(const GameMaterialManager&) = delete;

    GameLevel* gameLevel() const { return gameLevel_; }

protected:
    GameLevel* gameLevel_;
};
