#include "level/school/LevelSchool.h"

#include "level/school/LevelActionSchool.h"
#include "core/partition/GamePartition3D.h"
#include "obj/player/spirit/SpiritPlayer.h"
#include "obj/system/GOCommonElement.h"
#include "obj/world/picture/PictureCommonElement.h"
#include "obj/environment/GameSceneLight.h"
#include "platform/scene/Light.h"
#include "obj/system/GameObjectManager.h"

LevelSchool::LevelSchool(std::string uniqueName, MainGame* game, int currentIndex)
    : GameLevel(std::move(uniqueName), game, currentIndex) {
    constructLevel();
    installPartition(std::make_unique<GamePartition3D>(std::vector<GamePartitionLayer>{
        {0, 0, 0, 81920, 7, 20, 10},
    }));
    gameObjectManager()->registerObject(std::make_unique<GOCommonElement>(GOCommonElement::UNIQUE_NAME, this));
    gameObjectManager()->registerObject(
        std::make_unique<PictureCommonElement>(PictureCommonElement::UNIQUE_NAME, this));
    gameObjectManager()->registerObject(std::make_unique<GameSceneLight>(GameSceneLight::UNIQUE_NAME, this));
    gameObjectManager()->registerObject(std::make_unique<SpiritPlayer>(this));
}

std::unique_ptr<GameAction> LevelSchool::createGameAction() { return std::make_unique<LevelActionSchool>(this); }

void LevelSchool::gotToBeCurrent() {
    GameLevel::gotToBeCurrent();
    if (auto* light = dynamic_cast<GameSceneLight*>(gameObjectManager()->findByName(GameSceneLight::UNIQUE_NAME))) {
        light->light0()->ambient = 0.7;
        light->light1()->diffuse = 0.15;
        light->light1()->ambient = 0.35;
        light->light2()->diffuse = 0.05;
        light->light2()->ambient = 0.35;
    }
}
