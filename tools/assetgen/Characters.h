#pragma once

#include "OutputFile.h"

#include <string>
#include <vector>

namespace wk::assetgen {

// The 25 character model files and the 11 shared human clip files.
class Characters {
public:
    static void buildModels(OutputFiles& out);
    static void buildClips(OutputFiles& out);
};

}  // namespace wk::assetgen
