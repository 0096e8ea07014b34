#pragma once

#include "gameobject/RosterHumanPlayer.h"

// Smith, a colleague at the company.
class HumanPlayer_Smith : public RosterHumanPlayer {
public:
    HumanPlayer_Smith(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});

    static const HumanLook& humanLook();
};
