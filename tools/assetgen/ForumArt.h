#pragma once

#include "OutputFile.h"

namespace wk::assetgen {

// The story forum screen's four pictures, with alpha: the tree hole (square), the vines (2 : 1),
// the gourd (square) and the "click" sign (square).
class ForumArt {
public:
    static void build(OutputFiles& out);
};

}  // namespace wk::assetgen
