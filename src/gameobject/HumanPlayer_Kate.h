#pragma once

#include "gameobject/RosterHumanPlayer.h"

// Kate, Andy's friend from childhood on.
class HumanPlayer_Kate : public RosterHumanPlayer {
public:
    HumanPlayer_Kate(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});

    static const HumanLook& humanLook();
};
