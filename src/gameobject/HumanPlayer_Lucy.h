#pragma once

#include "gameobject/RosterHumanPlayer.h"

// Lucy, a student of the school.
class HumanPlayer_Lucy : public RosterHumanPlayer {
public:
    HumanPlayer_Lucy(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});

    static const HumanLook& humanLook();
};
