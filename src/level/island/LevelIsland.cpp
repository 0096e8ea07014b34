/*
 * Builds the island level and sets its lighting. The constructor registers the shared elements,
 * sky, terrain and spirit player, and gotToBeCurrent gives the three lights fixed strengths
 * whenever the level is entered.
 */
#include "level/island/LevelIsland.h"

#include "level/island/LevelActionIsland.h"
#include "core/partition/GamePartition3D.h"
#include "obj/player/script/human/HumanPlayerCommonElement.h"
#include "obj/player/spirit/SpiritPlayer.h"
#include "obj/system/GOCommonElement.h"
#include "obj/world/picture/PictureCommonElement.h"
#include "obj/environment/GameSceneLight.h"
#include "obj/environment/Sky_SunDayBlue.h"
#include "obj/environment/Terrain_GrassRockIsland.h"
#include "platform/scene/Light.h"
#include "obj/system/GameObjectManager.h"

LevelIsland::LevelIsland(std::string uniqueName, MainGame* game, int currentIndex)
    : GameLevel(std::move(uniqueName), game, currentIndex) {
    // Comes before the partition and the objects; in this body virtual calls already resolve to
    // LevelIsland.
    constructLevel();
    installPartition(std::make_unique<GamePartition3D>(std::vector<GamePartitionLayer>{
        {0, 0, 0, 81920, 20, 1, 1},
    }));
    gameObjectManager()->registerObject(std::make_unique<GOCommonElement>(GOCommonElement::UNIQUE_NAME, this));
    gameObjectManager()->registerObject(
        std::make_unique<PictureCommonElement>(PictureCommonElement::UNIQUE_NAME, this));
    gameObjectManager()->registerObject(
        std::make_unique<HumanPlayerCommonElement>(HumanPlayerCommonElement::UNIQUE_NAME, this));
    gameObjectManager()->registerObject(std::make_unique<GameSceneLight>(GameSceneLight::UNIQUE_NAME, this));
    // Uses the general Sky name, as the terrain uses GameTerrain's, so lookups work whichever kind
    // the level has.
    gameObjectManager()->registerObject(std::make_unique<Sky_SunDayBlue>(Sky::UNIQUE_NAME, this));
    gameObjectManager()->registerObject(std::make_unique<Terrain_GrassRockIsland>(GameTerrain::UNIQUE_NAME, this));
    gameObjectManager()->registerObject(std::make_unique<SpiritPlayer>(this));
}

std::unique_ptr<GameAction> LevelIsland::createGameAction() { return std::make_unique<LevelActionIsland>(this); }

void LevelIsland::gotToBeCurrent() {
    GameLevel::gotToBeCurrent();
    // The cast gives null when the object is missing or of another type, and the lights then keep
    // their own values.
    if (auto* light = dynamic_cast<GameSceneLight*>(gameObjectManager()->findByName(GameSceneLight::UNIQUE_NAME))) {
        // Ambient light dominates: full on light0 and half on the other two, whose diffuse parts
        // stay at 0.15 or less. light0's diffuse is not changed.
        light->light0()->ambient = 1;
        light->light1()->diffuse = 0.15;
        light->light1()->ambient = 0.5;
        light->light2()->diffuse = 0.05;
        light->light2()->ambient = 0.5;
    }
}
