#pragma once

#include "level/common/LevelActionWin.h"

#include <memory>

namespace wk {
class Mover;
}

// The tick of the company level: the office day from 08:00 (four game minutes a second), its
// sun, moon, clocks and light; at night the colleagues clock out at the time clock and Andy3
// lights his lamp; with the lamp on and everyone gone, the cup and Jack appear.
class LevelActionCompany : public LevelActionWin {
public:
    explicit LevelActionCompany(GameLevel* gameLevel);
    ~LevelActionCompany() override;

    void onTimeTick() override;

    // The minute of the day (0 to 1439) at a level time: 480 at 0, one minute per 250 ms.
    static int minuteOfDay(int levelTime);
    static bool isNight(int minute) { return minute < 360 || minute > 1080; }
    // light0's ambient by day: 0.35 at 06:00 and 18:00, 1.15 at noon.
    static double dayAmbient(int minute);

    // The sprites' movement controllers, given by the level when it places them.
    std::unique_ptr<wk::Mover> sunController;
    std::unique_ptr<wk::Mover> moonController;

private:
    void goalTick();
};
