#include "level/spaceshuttle/LevelActionSpaceShuttle.h"

#include "game/GameLevel.h"

void LevelActionSpaceShuttle::onTimeTick() {
    GameAction::onTimeTick();
    if (gameLevel_->bLevelTimeStopped()) return;
}
