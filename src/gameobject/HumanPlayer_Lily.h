#pragma once

#include "gameobject/RosterHumanPlayer.h"

// Lily, the teacher. Her scaled pieces are drawn without repeating.
class HumanPlayer_Lily : public RosterHumanPlayer {
public:
    HumanPlayer_Lily(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});

    static const HumanLook& humanLook();
};
