#pragma once

#include "gameobject/RosterHumanPlayer.h"

// Andy as a student in his graduation robe; the levels place him as "Andy_Robe".
class HumanPlayer_Andy2_Robe : public RosterHumanPlayer {
public:
    HumanPlayer_Andy2_Robe(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});

    static const HumanLook& humanLook();
};
