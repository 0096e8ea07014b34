#pragma once

#include "level/common/LevelActionWin.h"

// The tick of the island level: the apple brought near the moai raises the stone book; the
// level is won when the book has risen.
class LevelActionIsland : public LevelActionWin {
public:
    // How near the apple must come to the moai (between the meshes' origins, strictly below).
    static constexpr double APPLE_TO_MOAI = 256;

    explicit LevelActionIsland(GameLevel* gameLevel);

    void onTimeTick() override;

private:
    void goalTick();
};
