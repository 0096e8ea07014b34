#pragma once

#include "gameobject/RosterHumanPlayer.h"

// Amanda, a student of the school.
class HumanPlayer_Amanda : public RosterHumanPlayer {
public:
    HumanPlayer_Amanda(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});

    static const HumanLook& humanLook();
};
