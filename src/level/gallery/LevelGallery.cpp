#include "level/gallery/LevelGallery.h"

#include "level/gallery/LevelActionGallery.h"
#include "core/partition/GamePartition3D.h"
#include "obj/player/spirit/SpiritPlayer.h"
#include "obj/system/GOCommonElement.h"
#include "obj/world/picture/PictureCommonElement.h"
#include "obj/system/GameObjectManager.h"

LevelGallery::LevelGallery(std::string uniqueName, MainGame* game, int currentIndex)
    : GameLevel(std::move(uniqueName), game, currentIndex) {
    constructLevel();
    installPartition(std::make_unique<GamePartition3D>(std::vector<GamePartitionLayer>{
        {0, 0, 0, 20480, 12, 1, 1},
    }));
    gameObjectManager()->registerObject(std::make_unique<GOCommonElement>(GOCommonElement::UNIQUE_NAME, this));
    gameObjectManager()->registerObject(
        std::make_unique<PictureCommonElement>(PictureCommonElement::UNIQUE_NAME, this));
    gameObjectManager()->registerObject(std::make_unique<SpiritPlayer>(this));
}

std::unique_ptr<GameAction> LevelGallery::createGameAction() { return std::make_unique<LevelActionGallery>(this); }

void LevelGallery::gotToBeCurrent() { GameLevel::gotToBeCurrent(); }
