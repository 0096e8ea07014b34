#include "level/company/LevelActionCompany.h"

#include "game/GameLevel.h"

void LevelActionCompany::onTimeTick() {
    GameAction::onTimeTick();
    if (gameLevel_->bLevelTimeStopped()) return;
}
