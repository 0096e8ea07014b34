#pragma once

#include "obj/environment/Sky.h"

// The clear blue sky of the island; still.
class Sky_SunDayBlue : public Sky {
public:
    Sky_SunDayBlue(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});

    void actOnBirth() override;
    wk::Texture* getTexture() override;
    double getRotateDuring() override { return 0.0; }
};
