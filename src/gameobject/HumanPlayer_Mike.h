#pragma once

#include "gameobject/RosterHumanPlayer.h"

// Mike, who urges Andy to go to school.
class HumanPlayer_Mike : public RosterHumanPlayer {
public:
    HumanPlayer_Mike(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});

    static const HumanLook& humanLook();
};
