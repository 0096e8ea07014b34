#pragma once

#include "gameobject/RosterHumanPlayer.h"

// Ken, in a red robe behind the lectern.
class HumanPlayer_Ken : public RosterHumanPlayer {
public:
    HumanPlayer_Ken(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});

    static const HumanLook& humanLook();
};
