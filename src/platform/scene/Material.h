#pragma once

#include "platform/scene/ColorTransform.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace wk {

class CubeTexture;
class LightSet;
class Texture;

// Normal is opaque unless alpha blending is on; Layer is alpha over; Add is additive.
enum class BlendMode { Normal, Layer, Add };

// Terrain splatting: the base texture plus three layers weighted by the blend map's R, G and B,
// each tiled by its own count (tiling[0] for the base). Lit by ambient light only.
struct TerrainSplat {
    Texture* base = nullptr;
    std::array<Texture*, 3> layers{};
    Texture* blend = nullptr;
    std::array<double, 4> tiling{1.0, 1.0, 1.0, 1.0};

    // The blend map is read from mip levels up to this one, so what a terrain part's triangles
    // can show is known from the map (SplatCoverage).
    static constexpr int kBlendMaxLevel = 2;
};

// A single-pass material: plain data the renderer reads every frame. Textures and the light
// picker are references; their owners outlive the material.
struct Material {
    std::string name;
    LightSet* lightPicker = nullptr;  // none: unlit (texture x colour transform)
    Texture* texture = nullptr;       // diffuse slot; the placeholder tells asset/bitmap, alpha
    Texture* normalMap = nullptr;
    Texture* specularMap = nullptr;
    CubeTexture* cubeTexture = nullptr;  // sky box
    bool alphaBlending = false;
    double alphaThreshold = 0.0;  // fragments below are discarded
    bool alphaPremultiplied = false;
    bool repeat = false;
    bool bothSides = false;
    ColorTransform colorTransform;
    BlendMode blendMode = BlendMode::Normal;
    bool depthAlways = false;  // no depth test and no depth write; drawn after everything else
    bool lightFallOff = false;
    std::uint32_t diffuseColor = 0xFFFFFF;
    std::optional<TerrainSplat> splat;

    // Drawn in the blended pass (back to front).
    bool isBlended() const { return alphaBlending || blendMode != BlendMode::Normal; }
};

}  // namespace wk
