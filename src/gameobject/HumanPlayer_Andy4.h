/*
 * Declares the old Andy as a roster player with one shared look.
 */
#pragma once

#include "gameobject/RosterHumanPlayer.h"

// Andy, old.
class HumanPlayer_Andy4 : public RosterHumanPlayer {
public:
    HumanPlayer_Andy4(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});

    static const HumanLook& humanLook();
};
