#pragma once

#include "gameobject/RosterHumanPlayer.h"

// Julia as an astronaut, with a body of her own under the suit.
class HumanPlayer_Julia_OnePieceSuit : public RosterHumanPlayer {
public:
    HumanPlayer_Julia_OnePieceSuit(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});

    static const HumanLook& humanLook();
};
