#pragma once

#include "OutputFile.h"

namespace wk::assetgen {

// The custom material screen's key-point markers: eleven face points and the hand, 64 x 64 with
// alpha ("t_leye.png" ... "t_hand.png"). Left and right markers carry an "L" or an "R".
class MarkerIcons {
public:
    static void build(OutputFiles& out);
};

}  // namespace wk::assetgen
