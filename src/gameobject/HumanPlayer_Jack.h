/*
 * Declares Jack as a roster player whose look needs no instance to read.
 */
#pragma once

#include "gameobject/RosterHumanPlayer.h"

// Jack, the narrator.
class HumanPlayer_Jack : public RosterHumanPlayer {
public:
    HumanPlayer_Jack(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});

    static const HumanLook& humanLook();
};
