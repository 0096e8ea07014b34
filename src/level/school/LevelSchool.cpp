#include "level/school/LevelSchool.h"

#include "level/school/LevelActionSchool.h"
#include "obj/player/spirit/SpiritPlayer.h"
#include "obj/system/GameObjectManager.h"

LevelSchool::LevelSchool(std::string uniqueName, MainGame* game, int currentIndex)
    : GameLevel(std::move(uniqueName), game, currentIndex) {
    constructLevel();
    setPartitionLayers({
        {0, 0, 0, 81920, 7, 20, 10},
    });
    gameObjectManager()->registerObject(std::make_unique<SpiritPlayer>(this));
}

std::unique_ptr<GameAction> LevelSchool::createGameAction() { return std::make_unique<LevelActionSchool>(this); }

void LevelSchool::gotToBeCurrent() { GameLevel::gotToBeCurrent(); }
