#pragma once

#include "platform/scene/ColorTransform.h"
#include "platform/scene/Material.h"

#include <cstdint>
#include <optional>

namespace wk {

class Texture;

// Per mesh or sub-mesh values over a shared material. Settings are swapped at run time and
// compared by identity. Unset optionals fall back to the material's values.
// A texture-coordinate transform about the texture's centre: uv' = R(rotation) S(scale) (uv - 0.5)
// + 0.5 + offset. UV clips (a turning sky, a sliding banner) drive it.
struct UvTransform {
    double offsetU = 0.0;
    double offsetV = 0.0;
    double scaleU = 1.0;
    double scaleV = 1.0;
    double rotation = 0.0;  // degrees

    bool isIdentity() const {
        return offsetU == 0.0 && offsetV == 0.0 && scaleU == 1.0 && scaleV == 1.0 && rotation == 0.0;
    }
};

struct MaterialSetting {
    Texture* texture = nullptr;  // none: the material's texture
    ColorTransform colorTransform;
    std::optional<double> alphaThreshold;
    std::uint32_t specularColor = 0xFFFFFF;
    double specularStrength = 1.0;
    double gloss = 50.0;
    std::optional<std::uint32_t> diffuseColor;
    std::optional<TerrainSplat> splat;
    UvTransform uvTransform;
};

}  // namespace wk
