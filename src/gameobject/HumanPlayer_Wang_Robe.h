/*
 * Declares robed Wang with a look of his own, separate from HumanPlayer_Wang's.
 */
#pragma once

#include "gameobject/RosterHumanPlayer.h"

// Wang in his graduation robe.
class HumanPlayer_Wang_Robe : public RosterHumanPlayer {
public:
    HumanPlayer_Wang_Robe(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});

    static const HumanLook& humanLook();
};
