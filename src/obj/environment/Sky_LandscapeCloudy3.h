#pragma once

#include "obj/environment/Sky.h"

// The cloudy sky of the company level; turns once in 30 minutes.
class Sky_LandscapeCloudy3 : public Sky {
public:
    Sky_LandscapeCloudy3(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});

    void actOnBirth() override;
    wk::Texture* getTexture() override;
    double getRotateDuring() override { return 1800000.0; }
};
