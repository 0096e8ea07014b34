#pragma once

#include "gameobject/HumanPlayer_Ada.h"

// Ada in her graduation robe: Ada's files and looks, then the robe's.
class HumanPlayer_Ada_Robe : public HumanPlayer_Ada {
public:
    HumanPlayer_Ada_Robe(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});

    static const HumanLook& humanLook();
};
