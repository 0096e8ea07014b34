#include "level/island/LevelActionIsland.h"

#include "game/GameLevel.h"

void LevelActionIsland::onTimeTick() {
    GameAction::onTimeTick();
    if (gameLevel_->bLevelTimeStopped()) return;
}
