#include "level/mooncity/LevelActionMoonCity.h"

#include "game/GameLevel.h"

void LevelActionMoonCity::onTimeTick() {
    GameAction::onTimeTick();
    if (gameLevel_->bLevelTimeStopped()) return;
}
