#pragma once

#include "gameobject/RosterHumanPlayer.h"

// Julia, a colleague at the company.
class HumanPlayer_Julia : public RosterHumanPlayer {
public:
    HumanPlayer_Julia(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});

    static const HumanLook& humanLook();
};
