#pragma once

#include "game/MainGame.h"

#include <array>

// The product game: the unique name "wanderkite", its cover and logo clips, the application info
// table, the seven levels, and the first start of a story layout.
class Wanderkite : public MainGame {
public:
    static constexpr std::array<const char*, 7> GAMELEVELNAME_a = {"gallery", "childhood",
                                                                   "school", "company", "spaceshuttle",
                                                                   "mooncity", "island"};

    Wanderkite();

    std::unique_ptr<GameLevel> createGameLevel(int levelIndex) override;
    bool isGameLevelIndex(int levelIndex) const override;
    int getFirstGameLevel() override { return 0; }
    void initGame() override;

private:
    void migrateOldLayout();
};
