/*
 * Declares a roster player with one static look, readable without creating a player.
 */
#pragma once

#include "gameobject/RosterHumanPlayer.h"

// Amanda in her graduation robe.
class HumanPlayer_Amanda_Robe : public RosterHumanPlayer {
public:
    HumanPlayer_Amanda_Robe(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});

    static const HumanLook& humanLook();
};
