#pragma once

#include "platform/scene/ColorTransform.h"
#include "platform/scene/Material.h"

#include <cstdint>
#include <optional>

namespace wk {

class Texture;

// Per mesh or sub-mesh values over a shared material. Settings are swapped at run time and
// compared by identity. Unset optionals fall back to the material's values.
struct MaterialSetting {
    Texture* texture = nullptr;  // none: the material's texture
    ColorTransform colorTransform;
    std::optional<double> alphaThreshold;
    std::uint32_t specularColor = 0xFFFFFF;
    double specularStrength = 1.0;
    double gloss = 50.0;
    std::optional<std::uint32_t> diffuseColor;
    std::optional<TerrainSplat> splat;
};

}  // namespace wk
