#pragma once

#include "OutputFile.h"

#include <string>
#include <vector>

namespace wk::assetgen {

// The embedded default story files: template pictures, gallery canvases, the twelve characters'
// face pictures and settings, and the custom animation set.
class EmbeddedFiles {
public:
    static const std::vector<std::string>& faceOwners();
    static void build(OutputFiles& out);
};

}  // namespace wk::assetgen
