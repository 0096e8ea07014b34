#include "level/childhood/LevelChildhood.h"

#include "level/childhood/LevelActionChildhood.h"
#include "obj/player/spirit/SpiritPlayer.h"
#include "obj/system/GameObjectManager.h"

LevelChildhood::LevelChildhood(std::string uniqueName, MainGame* game, int currentIndex)
    : GameLevel(std::move(uniqueName), game, currentIndex) {
    constructLevel();
    setPartitionLayers({
        {0, 0, 0, 81920, 10, 10, 10},
    });
    gameObjectManager()->registerObject(std::make_unique<SpiritPlayer>(this));
}

std::unique_ptr<GameAction> LevelChildhood::createGameAction() { return std::make_unique<LevelActionChildhood>(this); }

void LevelChildhood::gotToBeCurrent() { GameLevel::gotToBeCurrent(); }
