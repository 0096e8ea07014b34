#include "level/company/LevelCompany.h"

#include "level/company/LevelActionCompany.h"
#include "core/partition/GamePartition3D.h"
#include "obj/player/script/human/HumanPlayerCommonElement.h"
#include "obj/player/spirit/SpiritPlayer.h"
#include "obj/system/GOCommonElement.h"
#include "obj/world/picture/PictureCommonElement.h"
#include "obj/environment/GameSceneLight.h"
#include "obj/environment/Sky_LandscapeCloudy3.h"
#include "obj/environment/Terrain_GrassSandSoilRock2.h"
#include "platform/scene/Light.h"
#include "obj/system/GameObjectManager.h"

LevelCompany::LevelCompany(std::string uniqueName, MainGame* game, int currentIndex)
    : GameLevel(std::move(uniqueName), game, currentIndex) {
    constructLevel();
    installPartition(std::make_unique<GamePartition3D>(std::vector<GamePartitionLayer>{
        {0, 0, 0, 81920, 7, 10, 10},
    }));
    gameObjectManager()->registerObject(std::make_unique<GOCommonElement>(GOCommonElement::UNIQUE_NAME, this));
    gameObjectManager()->registerObject(
        std::make_unique<PictureCommonElement>(PictureCommonElement::UNIQUE_NAME, this));
    gameObjectManager()->registerObject(
        std::make_unique<HumanPlayerCommonElement>(HumanPlayerCommonElement::UNIQUE_NAME, this));
    gameObjectManager()->registerObject(std::make_unique<GameSceneLight>(GameSceneLight::UNIQUE_NAME, this));
    gameObjectManager()->registerObject(std::make_unique<Sky_LandscapeCloudy3>(Sky::UNIQUE_NAME, this));
    gameObjectManager()->registerObject(std::make_unique<Terrain_GrassSandSoilRock2>(GameTerrain::UNIQUE_NAME, this));
    gameObjectManager()->registerObject(std::make_unique<SpiritPlayer>(this));
}

std::unique_ptr<GameAction> LevelCompany::createGameAction() { return std::make_unique<LevelActionCompany>(this); }

void LevelCompany::gotToBeCurrent() {
    GameLevel::gotToBeCurrent();
    if (auto* light = dynamic_cast<GameSceneLight*>(gameObjectManager()->findByName(GameSceneLight::UNIQUE_NAME))) {
        // The day cycle of the level action drives the strengths from here.
        for (wk::DirectionalLight* l : {light->light0(), light->light1(), light->light2()}) {
            l->ambient = 0.0;
            l->diffuse = 0.0;
            l->specular = 0.0;
        }
    }
}
