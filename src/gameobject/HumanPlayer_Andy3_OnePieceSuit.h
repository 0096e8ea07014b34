#pragma once

#include "gameobject/RosterHumanPlayer.h"

// Andy as an astronaut: the suit covers clothes and feet.
class HumanPlayer_Andy3_OnePieceSuit : public RosterHumanPlayer {
public:
    HumanPlayer_Andy3_OnePieceSuit(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});

    static const HumanLook& humanLook();
};
