#pragma once

#include "gameobject/RosterHumanPlayer.h"

// Mary, a colleague at the company.
class HumanPlayer_Mary : public RosterHumanPlayer {
public:
    HumanPlayer_Mary(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});

    static const HumanLook& humanLook();
};
