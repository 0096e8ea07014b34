#pragma once

#include "level/common/LevelActionWin.h"

class GameEvent;

// The tick of the space shuttle level is only the win test: Andy3_OP holds the cup. The launch
// runs on the events of the capsule, the rocket and the launch site's two buttons.
class LevelActionSpaceShuttle : public LevelActionWin {
public:
    // Where the third stage, with the capsule and its riders, comes out in the space layer.
    static constexpr double SPACE_X = 0, SPACE_Y = 512000, SPACE_Z = -102400;

    explicit LevelActionSpaceShuttle(GameLevel* gameLevel);

    void onTimeTick() override;

    // A character just seated in the capsule sits and is no longer watched or controlled.
    void onApolloEnter(const GameEvent& e);
    void onTouchEndArmsAwayButton(const GameEvent& e);
    // Ignition, only while idle with both astronauts seated directly in the capsule.
    void onTouchEndFireSaturnVButton(const GameEvent& e);
    void onRocket1End(const GameEvent& e);
    // The stack jumps to the space layer and the ground is hidden.
    void onRocket2End(const GameEvent& e);
    // The capsule and the lunar module with the cup fly free.
    void onRocket3End(const GameEvent& e);
};
