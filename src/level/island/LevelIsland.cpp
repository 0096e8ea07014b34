#include "level/island/LevelIsland.h"

#include "level/island/LevelActionIsland.h"
#include "obj/player/spirit/SpiritPlayer.h"
#include "obj/system/GameObjectManager.h"

LevelIsland::LevelIsland(std::string uniqueName, MainGame* game, int currentIndex)
    : GameLevel(std::move(uniqueName), game, currentIndex) {
    constructLevel();
    setPartitionLayers({
        {0, 0, 0, 81920, 20, 1, 1},
    });
    gameObjectManager()->registerObject(std::make_unique<SpiritPlayer>(this));
}

std::unique_ptr<GameAction> LevelIsland::createGameAction() { return std::make_unique<LevelActionIsland>(this); }

void LevelIsland::gotToBeCurrent() { GameLevel::gotToBeCurrent(); }
