/*
 * Declares the working Andy with a static look independent of the other Andys.
 */
#pragma once

#include "gameobject/RosterHumanPlayer.h"

// Andy as an office worker.
class HumanPlayer_Andy3 : public RosterHumanPlayer {
public:
    HumanPlayer_Andy3(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});

    static const HumanLook& humanLook();
};
