#pragma once

#include "gameobject/RosterHumanPlayer.h"

// Wang, a student of the school.
class HumanPlayer_Wang : public RosterHumanPlayer {
public:
    HumanPlayer_Wang(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});

    static const HumanLook& humanLook();
};
