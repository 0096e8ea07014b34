#include "level/company/LevelCompany.h"

#include "level/company/LevelActionCompany.h"
#include "obj/player/spirit/SpiritPlayer.h"
#include "obj/system/GameObjectManager.h"

LevelCompany::LevelCompany(std::string uniqueName, MainGame* game, int currentIndex)
    : GameLevel(std::move(uniqueName), game, currentIndex) {
    constructLevel();
    setPartitionLayers({
        {0, 0, 0, 81920, 7, 10, 10},
    });
    gameObjectManager()->registerObject(std::make_unique<SpiritPlayer>(this));
}

std::unique_ptr<GameAction> LevelCompany::createGameAction() { return std::make_unique<LevelActionCompany>(this); }

void LevelCompany::gotToBeCurrent() { GameLevel::gotToBeCurrent(); }
