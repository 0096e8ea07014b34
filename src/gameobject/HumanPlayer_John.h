#pragma once

#include "gameobject/RosterHumanPlayer.h"

// John, a student of the school.
class HumanPlayer_John : public RosterHumanPlayer {
public:
    HumanPlayer_John(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});

    static const HumanLook& humanLook();
};
