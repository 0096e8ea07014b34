/*
 * Runs the gallery: dialogue on the run's first visit, and on each running tick a test of how near
 * Jack is to the boards. The nearest board is either entered, enlarged or left at normal size. The
 * static count_ outlives each action and is what tells the first visit from later ones.
 */
#include "level/gallery/LevelActionGallery.h"

#include "game/GameInfoManager.h"
#include "game/GameLevel.h"
#include "game/MainGame.h"
#include "gameobject/Gallery.h"
#include "level/common/LevelScene.h"
#include "level/gallery/LevelSentenceGallery_en.h"
#include "obj/player/script/human/HumanBodyMesh.h"
#include "obj/player/script/human/HumanPlayer.h"
#include "platform/scene/Mesh.h"

#include <limits>

LevelActionGallery::LevelActionGallery(GameLevel* gameLevel) : GameAction(gameLevel) {
    ++count_;
    // count_ starts at -1, so the first gallery raises it to 0 and gets the lines; later ones
    // leave levelSentence_ null.
    if (count_ == 0) levelSentence_ = std::make_unique<LevelSentenceGallery_en>(gameLevel);
}

LevelActionGallery::~LevelActionGallery() = default;

int LevelActionGallery::nearestBoard(const std::vector<wk::Mesh*>& boards, const glm::dvec3& p, double& best) {
    // With no boards, best stays at this maximum and the index is 0, so callers must check for an
    // empty list before using the index.
    best = std::numeric_limits<double>::max();
    int nearest = 0;
    for (std::size_t i = 0; i < boards.size(); ++i) {
        glm::dvec3 lo, hi;
        boards[i]->sceneBounds(lo, hi);
        const double cx = (lo.x + hi.x) / 2.0 - p.x;
        const double cz = (lo.z + hi.z) / 2.0 - p.z;
        const double d = cx * cx + cz * cz;
        if (d < best) {
            best = d;
            nearest = static_cast<int>(i);
        }
    }
    return nearest;
}

void LevelActionGallery::onTimeTick() {
    GameAction::onTimeTick();
    if (gameLevel_->bLevelTimeStopped()) return;
    // count_ is shared and can be changed after construction, so the pointer is tested as well.
    if (count_ == 0 && levelSentence_) {
        levelSentence_->tutorialTT();
        levelSentence_->sessionTT();
    }
    auto* gallery = LevelScene::find<Gallery>(gameLevel_, "Gallery");
    HumanPlayer* jack = LevelScene::findHuman(gameLevel_, "Jack");
    if (!gallery || !jack || gallery->drawingboardMesh_v.empty()) return;
    const std::vector<wk::Mesh*>& boards = gallery->drawingboardMesh_v;
    double best = 0.0;
    const int nearest = nearestBoard(boards, jack->bodyMesh()->scenePosition(), best);
    // Undoes the last tick's enlargement; without it scaleBy would compound, 2.5 then 6.25 and so
    // on.
    for (wk::Mesh* board : boards) board->setScale(glm::dvec3(1.0));
    // Both sides are squared to spare a root: at 100 units best is 10000, above 6400 but below
    // 22500, so the board is enlarged and not entered.
    if (best < ENTER_DISTANCE * ENTER_DISTANCE) {
        // A refused entry (another switch pending) scores nothing.
        if (!gameLevel_->game()->requestToBeCurrent(nearest + 1)) return;
        GameInfoManager* info = gameLevel_->game()->gameInfoManager();
        const int s = info->loadScore() + 10;
        info->saveScore(s);
        info->setRenderDialog("Score+10=" + std::to_string(s), 10000);
    } else if (best < ENLARGE_DISTANCE * ENLARGE_DISTANCE) {
        boards[static_cast<std::size_t>(nearest)]->scaleBy(ENLARGE_SCALE);
    }
}
