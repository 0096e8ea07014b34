#include "level/spaceshuttle/LevelSpaceShuttle.h"

#include "level/spaceshuttle/LevelActionSpaceShuttle.h"
#include "core/partition/GamePartition3D.h"
#include "obj/player/script/human/HumanPlayerCommonElement.h"
#include "obj/player/spirit/SpiritPlayer.h"
#include "obj/system/GOCommonElement.h"
#include "obj/world/button/ButtonCommonElement.h"
#include "obj/world/picture/PictureCommonElement.h"
#include "obj/environment/GameSceneLight.h"
#include "obj/environment/Terrain_GrassSandSoilRock.h"
#include "obj/system/GameObjectManager.h"

LevelSpaceShuttle::LevelSpaceShuttle(std::string uniqueName, MainGame* game, int currentIndex)
    : GameLevel(std::move(uniqueName), game, currentIndex) {
    constructLevel();
    installPartition(std::make_unique<GamePartition3D>(std::vector<GamePartitionLayer>{
        {0, 0, 0, 81920, 18, 1, 1},
        {0, 512000, 0, 409600, 20, 1, 1},
    }));
    gameObjectManager()->registerObject(std::make_unique<GOCommonElement>(GOCommonElement::UNIQUE_NAME, this));
    gameObjectManager()->registerObject(
        std::make_unique<PictureCommonElement>(PictureCommonElement::UNIQUE_NAME, this));
    gameObjectManager()->registerObject(
        std::make_unique<HumanPlayerCommonElement>(HumanPlayerCommonElement::UNIQUE_NAME, this));
    gameObjectManager()->registerObject(std::make_unique<ButtonCommonElement>(ButtonCommonElement::UNIQUE_NAME, this));
    gameObjectManager()->registerObject(std::make_unique<GameSceneLight>(GameSceneLight::UNIQUE_NAME, this));
    gameObjectManager()->registerObject(std::make_unique<Terrain_GrassSandSoilRock>(GameTerrain::UNIQUE_NAME, this));
    gameObjectManager()->registerObject(std::make_unique<SpiritPlayer>(this));
}

std::unique_ptr<GameAction> LevelSpaceShuttle::createGameAction() { return std::make_unique<LevelActionSpaceShuttle>(this); }

void LevelSpaceShuttle::gotToBeCurrent() { GameLevel::gotToBeCurrent(); }
