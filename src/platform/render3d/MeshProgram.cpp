/*
 * Builds one shader variant from its feature bits, then records its uniform locations and assigns
 * its samplers and joint block to fixed binding points, so draw code has only textures, buffers
 * and values left to set.
 */
#include "platform/render3d/MeshProgram.h"

#include "platform/render3d/MeshShaders.h"

#include <epoxy/gl.h>

namespace wk {

MeshProgram::MeshProgram(unsigned features)
    : GlProgram(MeshShaders::vertexSource(features), MeshShaders::fragmentSource(features)) {
    const auto u = [this](const char* n) { return uniform(n); };
    // Filled by position: the names must follow the order of the members of Slots, or a location
    // lands in the wrong one.
    slots_ = {u("uModelView"),      u("uNormalMatrix"),   u("uProjection"),     u("uDiffuseMap"),
              u("uHasDiffuseMap"),  u("uDiffuseColour"),  u("uColourMul"),      u("uColourAdd"),
              u("uAlphaThreshold"), u("uLightDirection"), u("uAmbient"),
              u("uLightDiffuse"),   u("uLightSpecular"),  u("uSpecularColour"), u("uGloss"),
              u("uNormalMap"),      u("uHasNormalMap"),   u("uSpecularMap"),    u("uHasSpecularMap"),
              u("uBlendMap"),       u("uSplat0"),         u("uSplat1"),         u("uSplat2"),
              u("uTiling"),         u("uCubeMap"),        u("uUvMatrix"),       u("uUvOffset")};
    // glUniform1i writes to the program in use, so this comes before the sampler assignments.
    use();
    glUniform1i(slots_.diffuseMap, kUnitDiffuse);
    glUniform1i(slots_.normalMap, kUnitNormal);
    glUniform1i(slots_.specularMap, kUnitSpecular);
    glUniform1i(slots_.blendMap, kUnitBlend);
    glUniform1i(slots_.splat0, kUnitSplat0);
    glUniform1i(slots_.splat1, kUnitSplat0 + 1);
    glUniform1i(slots_.splat2, kUnitSplat0 + 2);
    glUniform1i(slots_.cubeMap, kUnitCube);
    const GLuint block = glGetUniformBlockIndex(id(), "JointPalette");
    // Variants without skinning declare no such block.
    if (block != GL_INVALID_INDEX) glUniformBlockBinding(id(), block, kJointBlockBinding);
}

}  // namespace wk
