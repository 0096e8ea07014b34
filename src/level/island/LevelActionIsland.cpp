/*
 * Drives the island's goal in two steps spread over ticks: the apple near the moai starts the
 * stone book, and a later tick that finds the book showing declares the win. The dialogue runs
 * before either.
 */
#include "level/island/LevelActionIsland.h"

#include "game/GameLevel.h"
#include "gameobject/Apple.h"
#include "gameobject/Moai.h"
#include "gameobject/StoneBook.h"
#include "level/common/GameLevelSentence.h"
#include "level/common/LevelScene.h"
#include "level/island/LevelSentenceIsland_en.h"
#include "obj/system/GameObjectManager.h"
#include "platform/scene/Mesh.h"

#include <glm/geometric.hpp>

LevelActionIsland::LevelActionIsland(GameLevel* gameLevel)
    : LevelActionWin(gameLevel, std::make_unique<LevelSentenceIsland_en>(gameLevel)) {}

void LevelActionIsland::onTimeTick() {
    GameAction::onTimeTick();
    if (gameLevel_->bLevelTimeStopped()) return;
    levelSentence_->sessionTT();
    // A true result ends the tick here, so the goal is not tested again.
    if (runWinFrame()) return;
    goalTick();
}

void LevelActionIsland::goalTick() {
    auto* book = LevelScene::find<StoneBook>(gameLevel_, "StoneBook");
    if (!book) return;
    // Checked before the apple, so the win no longer depends on where the apple is once the book
    // shows.
    if (book->bShowing) {
        declareWin();
        return;
    }
    auto* moai = LevelScene::find<Moai>(gameLevel_, "Moai");
    auto* apple = LevelScene::find<Apple>(gameLevel_, "Apple");
    wk::Mesh* moaiMesh = moai ? moai->moaiMesh() : nullptr;
    wk::Mesh* appleMesh = apple ? apple->appleMesh() : nullptr;
    // Either mesh missing means there is no distance to measure.
    if (!moaiMesh || !appleMesh) return;
    // Tested on every tick until the book shows: showing it again while it rises changes nothing.
    if (glm::distance(moaiMesh->scenePosition(), appleMesh->scenePosition()) < APPLE_TO_MOAI) {
        appleMesh->setVisible(false);
        book->showBook();
    }
}
