#pragma once

#include "game/GameLevel.h"
#include "game/MainGame.h"
#include "support/core/GameSupport.h"

// Whether the level's facade has an asset service to take requests. Levels built without one
// (the level table of the application, headless tools) get their requests skipped instead of
// crashing the facade.
inline bool assetServiceReady(const GameLevel* level) {
    return level && level->game() && level->game()->gameSupport() && level->game()->gameSupport()->gameSupportAsset();
}
