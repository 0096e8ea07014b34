#include "level/mooncity/LevelMoonCity.h"

#include "level/mooncity/LevelActionMoonCity.h"
#include "core/partition/GamePartition3D.h"
#include "obj/player/script/human/HumanPlayerCommonElement.h"
#include "obj/player/spirit/SpiritPlayer.h"
#include "obj/system/GOCommonElement.h"
#include "obj/world/button/ButtonCommonElement.h"
#include "obj/world/picture/PictureCommonElement.h"
#include "obj/environment/GameSceneLight.h"
#include "obj/environment/Terrain_Moon.h"
#include "platform/scene/Light.h"
#include "platform/scene/TerrainMesh.h"
#include "obj/system/GameObjectManager.h"

LevelMoonCity::LevelMoonCity(std::string uniqueName, MainGame* game, int currentIndex)
    : GameLevel(std::move(uniqueName), game, currentIndex) {
    constructLevel();
    installPartition(std::make_unique<GamePartition3D>(std::vector<GamePartitionLayer>{
        {0, 0, 0, 81920, 7, 20, 10},
        {0, 512000, 0, 409600, 22, 1, 1},
    }));
    gameObjectManager()->registerObject(std::make_unique<GOCommonElement>(GOCommonElement::UNIQUE_NAME, this));
    gameObjectManager()->registerObject(
        std::make_unique<PictureCommonElement>(PictureCommonElement::UNIQUE_NAME, this));
    gameObjectManager()->registerObject(
        std::make_unique<HumanPlayerCommonElement>(HumanPlayerCommonElement::UNIQUE_NAME, this));
    gameObjectManager()->registerObject(std::make_unique<ButtonCommonElement>(ButtonCommonElement::UNIQUE_NAME, this));
    gameObjectManager()->registerObject(std::make_unique<GameSceneLight>(GameSceneLight::UNIQUE_NAME, this));
    gameObjectManager()->registerObject(std::make_unique<Terrain_Moon>(GameTerrain::UNIQUE_NAME, this));
    gameObjectManager()->registerObject(std::make_unique<SpiritPlayer>(this));
}

std::unique_ptr<GameAction> LevelMoonCity::createGameAction() { return std::make_unique<LevelActionMoonCity>(this); }

void LevelMoonCity::gotToBeCurrent() {
    GameLevel::gotToBeCurrent();
    if (auto* light = dynamic_cast<GameSceneLight*>(gameObjectManager()->findByName(GameSceneLight::UNIQUE_NAME))) {
        light->light0()->ambient = 0.6;
        light->light1()->diffuse = 0.25;
        light->light1()->ambient = 0.3;
        light->light2()->diffuse = 0.05;
        light->light2()->ambient = 0.3;
    }
    // The moon's ground lies under the upper scene.
    if (auto* terrain = dynamic_cast<GameTerrain*>(gameObjectManager()->findByName(GameTerrain::UNIQUE_NAME)))
        if (terrain->terrain()) terrain->terrain()->setY(512000);
}
