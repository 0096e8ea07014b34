#pragma once

#include <string>

namespace wk {

// GLSL for the mesh pass. One source, compiled per feature set so the common case carries no
// skinning or splatting cost.
struct MeshShaders {
    static constexpr unsigned kSkinned = 1u << 0;
    static constexpr unsigned kTerrain = 1u << 1;
    // Sky box: colour from a cube texture along the local position, unlit.
    static constexpr unsigned kSkyBox = 1u << 2;
    // Fragments under the alpha threshold are cut; without it the depth test can run before shading.
    static constexpr unsigned kAlphaCut = 1u << 3;
    // Maps and terms present in the material: a software rasterizer runs both sides of a branch,
    // so what is absent is left out of the program rather than skipped at run time.
    static constexpr unsigned kDiffuseMap = 1u << 4;
    static constexpr unsigned kNormalMap = 1u << 5;
    static constexpr unsigned kSpecularMap = 1u << 6;
    static constexpr unsigned kSpecular = 1u << 7;

    static constexpr int kMaxLights = 4;
    // The number of lights (0: unlit) is part of the program too: a fixed count unrolls the
    // light loop, which a software rasterizer otherwise runs under a mask per fragment.
    static constexpr unsigned kLightCountShift = 8;
    static constexpr unsigned kLightCountMask = 7u << kLightCountShift;
    static constexpr unsigned lightCountFeature(int lights) { return static_cast<unsigned>(lights) << kLightCountShift; }
    static constexpr int lightCount(unsigned features) {
        return static_cast<int>((features & kLightCountMask) >> kLightCountShift);
    }
    // The terrain's splat layers a part shows (SubGeometry::splatLayers); the blend map is read
    // only when one is.
    static constexpr unsigned kSplat0 = 1u << 11;
    static constexpr unsigned kSplat1 = 1u << 12;
    static constexpr unsigned kSplat2 = 1u << 13;
    static constexpr unsigned kSplatMask = kSplat0 | kSplat1 | kSplat2;
    static constexpr unsigned splatFeatures(unsigned layers) { return (layers & 0x7u) * kSplat0; }
    // A skinned part whose vertices use at most one or two joints (found at upload) fetches and
    // blends only those; neither bit: four.
    static constexpr unsigned kOneJoint = 1u << 14;
    static constexpr unsigned kTwoJoints = 1u << 15;
    static constexpr unsigned kJointCountMask = kOneJoint | kTwoJoints;
    static constexpr unsigned jointCountFeature(int jointsPerVertex) {
        return jointsPerVertex == 1 ? kOneJoint : jointsPerVertex == 2 ? kTwoJoints : 0u;
    }
    static constexpr int jointsPerVertex(unsigned features) {
        return (features & kOneJoint) ? 1 : (features & kTwoJoints) ? 2 : 4;
    }
    // An integer gloss (1..255) is part of the program too: the highlight's power is then a few
    // multiplications by squaring instead of a software rasterizer's exp2(log2) polynomials.
    static constexpr unsigned kGlossShift = 16;
    static constexpr unsigned kGlossMask = 0xFFu << kGlossShift;
    static constexpr int kMaxIntegerGloss = 255;
    // The feature for a gloss, 0 (the power from the uniform) unless it is a whole number in range.
    static constexpr unsigned glossFeature(double gloss) {
        if (!(gloss >= 1.0 && gloss <= kMaxIntegerGloss)) return 0;
        const auto whole = static_cast<unsigned>(gloss);
        return static_cast<double>(whole) == gloss ? whole << kGlossShift : 0u;
    }
    static constexpr int glossExponent(unsigned features) {
        return static_cast<int>((features & kGlossMask) >> kGlossShift);
    }
    // The part's colour transform is not the identity (without it, no transform and no clamp: the
    // view's fixed-point colour buffer clamps).
    static constexpr unsigned kColourTransform = 1u << 24;
    // Both sides drawn: the normal turns to the side seen.
    static constexpr unsigned kTwoSided = 1u << 25;
    // Depth only, no colour: the stand-in an occlusion test draws.
    static constexpr unsigned kDepthOnly = 1u << 26;
    // Every vertex's joint weights of a skinned part add up to exactly 1 or to nothing (found at
    // upload): the blend is not divided by their sum, which would leave it as it is.
    static constexpr unsigned kUnitWeights = 1u << 27;
    // Joint palette capacity of the uniform block (humans use 21). Each joint is the top three
    // rows of its matrix (the last row of an affine transform is 0 0 0 1).
    static constexpr int kMaxJoints = 128;
    static constexpr int kJointRows = 3;

    // Attribute locations shared with the vertex array setup.
    static constexpr unsigned kPosition = 0;
    static constexpr unsigned kNormal = 1;
    static constexpr unsigned kTangent = 2;
    static constexpr unsigned kUv0 = 3;
    static constexpr unsigned kUv1 = 4;
    static constexpr unsigned kJoints = 5;
    static constexpr unsigned kWeights = 6;

    static std::string vertexSource(unsigned features);
    static std::string fragmentSource(unsigned features);
};

}  // namespace wk
