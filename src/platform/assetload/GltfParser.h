#pragma once

#include "platform/assetload/GltfContent.h"

#include <cstdint>
#include <span>
#include <string>

namespace wk {

// Parses binary glTF (.glb) into GltfContent. Only the game's four asset kinds are read:
// meshes ("<x>_geom": primitives in order become the sub-geometries, vertex order kept exactly),
// skins ("skel_<x>": joints in listed order with inverse bind matrices) and animations
// ("anim_<x>": key times in whole ms, the loop flag in extras). External files are never read:
// every buffer must be inside the .glb. Failures throw wk::PlatformError naming fileName.
class GltfParser {
public:
    static bool looksLikeGlb(std::span<const std::uint8_t> bytes);
    static GltfContent parse(std::span<const std::uint8_t> bytes, const std::string& fileName);
};

}  // namespace wk
