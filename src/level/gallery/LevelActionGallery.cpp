#include "level/gallery/LevelActionGallery.h"

#include "game/GameLevel.h"

void LevelActionGallery::onTimeTick() {
    GameAction::onTimeTick();
    if (gameLevel_->bLevelTimeStopped()) return;
}
