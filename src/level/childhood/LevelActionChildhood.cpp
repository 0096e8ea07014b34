#include "level/childhood/LevelActionChildhood.h"

#include "game/GameLevel.h"

void LevelActionChildhood::onTimeTick() {
    GameAction::onTimeTick();
    if (gameLevel_->bLevelTimeStopped()) return;
}
