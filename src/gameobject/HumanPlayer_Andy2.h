/*
 * Declares a roster player of its own, not a subclass of HumanPlayer_Andy.
 */
#pragma once

#include "gameobject/RosterHumanPlayer.h"

// Andy as a student.
class HumanPlayer_Andy2 : public RosterHumanPlayer {
public:
    HumanPlayer_Andy2(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});

    static const HumanLook& humanLook();
};
