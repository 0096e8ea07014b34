#include "level/mooncity/LevelMoonCity.h"

#include "level/mooncity/LevelActionMoonCity.h"
#include "obj/player/spirit/SpiritPlayer.h"
#include "obj/system/GameObjectManager.h"

LevelMoonCity::LevelMoonCity(std::string uniqueName, MainGame* game, int currentIndex)
    : GameLevel(std::move(uniqueName), game, currentIndex) {
    constructLevel();
    setPartitionLayers({
        {0, 0, 0, 81920, 7, 20, 10},
        {0, 512000, 0, 409600, 22, 1, 1},
    });
    gameObjectManager()->registerObject(std::make_unique<SpiritPlayer>(this));
}

std::unique_ptr<GameAction> LevelMoonCity::createGameAction() { return std::make_unique<LevelActionMoonCity>(this); }

void LevelMoonCity::gotToBeCurrent() { GameLevel::gotToBeCurrent(); }
