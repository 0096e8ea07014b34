/*
 * Declares robed John directly on the roster base, so nothing comes from HumanPlayer_John.
 */
#pragma once

#include "gameobject/RosterHumanPlayer.h"

// John in his graduation robe.
class HumanPlayer_John_Robe : public RosterHumanPlayer {
public:
    HumanPlayer_John_Robe(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});

    static const HumanLook& humanLook();
};
