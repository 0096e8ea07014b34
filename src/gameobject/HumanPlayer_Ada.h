#pragma once

#include "gameobject/RosterHumanPlayer.h"

// Ada, a student of the school.
class HumanPlayer_Ada : public RosterHumanPlayer {
public:
    HumanPlayer_Ada(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});

    static const HumanLook& humanLook();
};
