#include "level/school/LevelActionSchool.h"

#include "game/GameLevel.h"

void LevelActionSchool::onTimeTick() {
    GameAction::onTimeTick();
    if (gameLevel_->bLevelTimeStopped()) return;
}
