#pragma once

#include "gameobject/RosterHumanPlayer.h"

// Andy as a child. He wears the female skin but walks the male walk.
class HumanPlayer_Andy : public RosterHumanPlayer {
public:
    HumanPlayer_Andy(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});

    static const HumanLook& humanLook();
};
