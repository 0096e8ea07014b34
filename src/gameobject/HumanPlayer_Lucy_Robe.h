/*
 * Declares robed Lucy beside HumanPlayer_Lucy, with no inheritance between the two.
 */
#pragma once

#include "gameobject/RosterHumanPlayer.h"

// Lucy in her graduation robe.
class HumanPlayer_Lucy_Robe : public RosterHumanPlayer {
public:
    HumanPlayer_Lucy_Robe(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});

    static const HumanLook& humanLook();
};
