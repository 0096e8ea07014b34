#pragma once

#include <string>
#include <vector>

// The table of embedded engine asset files: 103 models, 165 textures and 5 PNG images.
class EmbedAssetPackage_wander_kite {
public:
    static const std::vector<std::string>& fileNames();
    // The 2D pictures the screens draw themselves (the forum's art, the custom material markers).
    static const std::vector<std::string>& pictureNames();
    // The name the generated file has in the asset pack ("g_stamp.awd" -> "g_stamp.glb").
    static std::string packedName(const std::string& fileName);
};
