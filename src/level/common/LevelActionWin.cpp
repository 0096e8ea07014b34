/*
 * Handles winning a level: declareWin records the moment and adds the points to the stored score,
 * and runWinFrame then shows the message and asks for the return to level 0. levelOverTime carries
 * the state between them.
 */
#include "level/common/LevelActionWin.h"

#include "game/GameInfoManager.h"
#include "game/GameLevel.h"
#include "game/MainGame.h"
#include "level/common/GameLevelSentence.h"
#include "level/common/LevelScene.h"
#include "platform/scene/SceneNode.h"
#include "utils/QORUtils.h"

LevelActionWin::LevelActionWin(GameLevel* gameLevel, std::unique_ptr<GameLevelSentence> levelSentence)
    : GameAction(gameLevel), levelSentence_(std::move(levelSentence)) {
    if (levelSentence_) levelSentence_->tutorialTime = 0;
}

LevelActionWin::~LevelActionWin() = default;

std::string LevelActionWin::winMessage(int scoreWin, int scored) {
    const std::string size = LevelScene::formatNumber(QORUtils::getTextFormatL().size.value_or(28.0));
    return "<font color='#FF9999' size='" + size +
           "'>Congratulations!</font>\n<font color='#CCFF00'>You Are the Best!</font>\n<font color='#66FFFF' size='" +
           size + "'>You Win!\nScore+" + std::to_string(scoreWin) + "=" + std::to_string(scored) + "</font>";
}

bool LevelActionWin::runWinFrame() {
    // Before a win this is hugely negative, as NOT_WON is the largest int; in the winning tick it
    // is 0, so both report false.
    const int over = gameLevel_->levelTime() - levelOverTime;
    if (over <= 0) return false;
    if (over > 40) gameLevel_->game()->gameInfoManager()->setRenderDialog(winMessage(levelScoreWin, levelScored));
    if (over == RETURN_DELAY) gameLevel_->game()->requestToBeCurrent(0);
    return true;
}

void LevelActionWin::winIfHolding(const wk::SceneNode* cupMesh, const wk::SceneNode* bodyMesh) {
    // Holding means that the cup's parent node is the body itself; a cup attached to a child of
    // the body would not count.
    if (cupMesh && bodyMesh && cupMesh->parent() == bodyMesh) declareWin();
}

void LevelActionWin::declareWin() {
    levelOverTime = gameLevel_->levelTime();
    GameInfoManager* info = gameLevel_->game()->gameInfoManager();
    const int s = info->loadScore() + SCORE_WIN;
    info->saveScore(s);
    levelScored = s;
    levelScoreWin = SCORE_WIN;
}
