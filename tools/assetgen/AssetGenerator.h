#pragma once

#include "OutputFile.h"

#include <string>

namespace wk::assetgen {

// Runs every builder and writes the results: one file per asset into a folder, and all of them
// into one asset pack.
class AssetGenerator {
public:
    static OutputFiles generateAll();
    // Writes each file to `folder` (temporary file renamed into place) and packs them into `packPath`.
    static void write(const OutputFiles& files, const std::string& folder, const std::string& packPath);
};

}  // namespace wk::assetgen
