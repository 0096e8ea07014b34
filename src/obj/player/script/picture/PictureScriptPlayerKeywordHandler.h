#pragma once

#include "obj/player/script/ScriptPlayerKeywordHandler.h"

class PictureScriptPlayer;

// A picture player's keywords: faster and slower by a sixteenth ("[speed+]" or "[do something 1]",
// "[speed-]" or "[do something 2]"), then the keywords every script player knows.
class PictureScriptPlayerKeywordHandler : public ScriptPlayerKeywordHandler {
public:
    static constexpr double SPEED_UP = 1.0625;
    static constexpr double SLOW_DOWN = 0.9375;

    explicit PictureScriptPlayerKeywordHandler(PictureScriptPlayer* picture);

    bool handleKeyword(const std::string& words) override;

private:
    void scaleSpeeds(double factor);

    PictureScriptPlayer* picture_;
};
