#pragma once

#include "obj/environment/Sky.h"

// The cloudy landscape sky of the childhood level; still.
class Sky_LandscapeCloudy2 : public Sky {
public:
    Sky_LandscapeCloudy2(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});

    void actOnBirth() override;
    wk::Texture* getTexture() override;
    double getRotateDuring() override { return 0.0; }
};
