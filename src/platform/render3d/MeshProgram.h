#pragma once

#include "platform/gl/GlProgram.h"

namespace wk {

// One compiled variant of the mesh shaders (MeshShaders feature bits) with its uniform
// locations looked up once and its samplers tied to fixed texture units.
class MeshProgram : public GlProgram {
public:
    static constexpr int kUnitDiffuse = 0;
    static constexpr int kUnitNormal = 1;
    static constexpr int kUnitSpecular = 2;
    static constexpr int kUnitBlend = 3;
    static constexpr int kUnitSplat0 = 4;  // and the two after it
    static constexpr int kUnitCube = 7;
    static constexpr unsigned kJointBlockBinding = 0;

    struct Slots {
        int modelView, normalMatrix, projection;
        int diffuseMap, hasDiffuseMap, diffuseColour, colourMul, colourAdd, alphaThreshold;
        int lightDirection, ambient, lightDiffuse, lightSpecular;
        int specularColour, gloss, normalMap, hasNormalMap, specularMap, hasSpecularMap;
        int blendMap, splat0, splat1, splat2, tiling, cubeMap;
        int uvMatrix, uvOffset;
    };

    explicit MeshProgram(unsigned features);

    const Slots& slots() const { return slots_; }

private:
    Slots slots_{};
};

}  // namespace wk
