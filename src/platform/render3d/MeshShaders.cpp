/*
 * Assembles GLSL text for the mesh pass from a word of feature bits. The bits become preprocessor
 * defines in a header, and the two shader bodies below select their code by those defines, so one
 * set of bits must be given to both the vertex and the fragment source of a program. A
 * whole-number gloss also adds a generated power function to the fragment source. The functions
 * keep no state: equal bits give equal text.
 */
#include "platform/render3d/MeshShaders.h"

namespace wk {

namespace {

// Turns the feature bits into the defines that the bodies test with #ifdef and #if. The version
// line has to stay first, as GLSL allows nothing but comments and white space before it. A name
// changed here must be changed in the bodies too, since an unknown name in an #ifdef just drops
// the code without an error.
std::string header(unsigned features) {
    std::string h = "#version 330 core\n";
    if (features & MeshShaders::kSkinned) h += "#define SKINNED 1\n";
    if (features & MeshShaders::kTerrain) h += "#define TERRAIN 1\n";
    if (features & MeshShaders::kSplat0) h += "#define SPLAT0 1\n";
    if (features & MeshShaders::kSplat1) h += "#define SPLAT1 1\n";
    if (features & MeshShaders::kSplat2) h += "#define SPLAT2 1\n";
    if (features & MeshShaders::kSkyBox) h += "#define SKYBOX 1\n";
    if (features & MeshShaders::kAlphaCut) h += "#define ALPHA_CUT 1\n";
    if (features & MeshShaders::kDiffuseMap) h += "#define DIFFUSE_MAP 1\n";
    if (features & MeshShaders::kNormalMap) h += "#define NORMAL_MAP 1\n";
    if (features & MeshShaders::kSpecularMap) h += "#define SPECULAR_MAP 1\n";
    if (features & MeshShaders::kSpecular) h += "#define SPECULAR 1\n";
    if (features & MeshShaders::kColourTransform) h += "#define COLOUR_TRANSFORM 1\n";
    if (features & MeshShaders::kTwoSided) h += "#define TWO_SIDED 1\n";
    if (features & MeshShaders::kUnitWeights) h += "#define UNIT_WEIGHTS 1\n";
    // MAX_LIGHTS sizes the uniform arrays alike in all variants, while LIGHT_COUNT bounds the
    // loop. The count's three bits can hold up to 7, so whoever sets them must keep within
    // kMaxLights.
    h += "#define MAX_LIGHTS " + std::to_string(MeshShaders::kMaxLights) + "\n";
    h += "#define LIGHT_COUNT " + std::to_string(MeshShaders::lightCount(features)) + "\n";
    // The block then holds 3 * 128 = 384 vec4 rows, or 6144 bytes, the length JointPalettes binds.
    h += "#define MAX_JOINTS " + std::to_string(MeshShaders::kMaxJoints) + "\n";
    // With neither joint-count bit set this gives 4, which selects the #else branches of the
    // vertex body.
    if (features & MeshShaders::kSkinned)
        h += "#define JOINTS_PER_VERTEX " + std::to_string(MeshShaders::jointsPerVertex(features)) + "\n";
    return h;
}

// glossPower(x) = x^n for the program's integer gloss n, by squaring: x^50 is seven multiplications.
std::string glossFunction(unsigned features) {
    const int n = MeshShaders::glossExponent(features);
    // No function and no INTEGER_GLOSS define: the fragment body then falls back to pow with
    // uGloss.
    if (n <= 0) return {};
    std::string f = "#define INTEGER_GLOSS 1\nfloat glossPower(float x1) {\n";
    std::string product;
    // Walks the binary digits of n from the lowest, emitting a squaring per step and collecting
    // the powers whose digit is set. For n = 50 = 2 + 16 + 32 it declares x2 to x32 and returns x2
    // * x16 * x32; for n = 1 it returns the parameter x1 itself.
    for (int bit = 1; bit <= n; bit <<= 1) {
        const std::string name = "x" + std::to_string(bit);
        if (bit > 1) f += "    float " + name + " = x" + std::to_string(bit / 2) + " * x" + std::to_string(bit / 2) + ";\n";
        if (n & bit) product += (product.empty() ? "" : " * ") + name;
    }
    return f + "    return " + product + ";\n}\n";
}

// Skins, then transforms to view and clip space. Joint 5 arrives as index 15 and reads rows 15, 16
// and 17. The mat4 constructor takes columns, so the rows are transposed into place. With one
// joint the weight cancels out and serves only as the test for an unskinned vertex; otherwise the
// sum is divided by total unless UNIT_WEIGHTS is set. A zero total may spoil the divided rows, but
// weighted is then false and they go unused. Subtracting and adding 0.5 keeps the texture centre
// fixed under uUvMatrix, so only uUvOffset moves it.
const char* const kVertexBody = R"GLSL(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aTangent;
layout(location = 3) in vec2 aUv0;
layout(location = 4) in vec2 aUv1;
#ifdef SKINNED
// Joint indices arrive as the first of the joint's rows, checked against the palette at upload.
#if JOINTS_PER_VERTEX == 1
layout(location = 5) in uint aJoints;
layout(location = 6) in float aWeights;
#elif JOINTS_PER_VERTEX == 2
layout(location = 5) in uvec2 aJoints;
layout(location = 6) in vec2 aWeights;
#else
layout(location = 5) in uvec4 aJoints;
layout(location = 6) in vec4 aWeights;
#endif
layout(std140) uniform JointPalette { vec4 uJointRows[3 * MAX_JOINTS]; };
#endif

// Model-view is camera-relative and computed in double precision on the CPU, so large scene
// coordinates never reach the GPU.
uniform mat4 uModelView;
uniform mat3 uNormalMatrix;
uniform mat4 uProjection;
// Texture-coordinate transform about the centre: rows of R*S, then the offset.
uniform mat2 uUvMatrix;
uniform vec2 uUvOffset;

out vec3 vViewPos;
out vec3 vNormal;
out vec3 vTangent;
out vec2 vUv0;
out vec3 vLocalPos;

void main() {
    vec4 p = vec4(aPosition, 1.0);
    vLocalPos = aPosition;
    vec3 n = aNormal;
    vec3 t = aTangent;
#ifdef SKINNED
    // The weighted rows of the vertex's joints, in the order of operations a sum of whole matrices
    // would take (so the picture stays as it was); a vertex without weight stays unskinned.
#ifdef UNIT_WEIGHTS
#define WEIGHED(rows) (rows)
#else
#define WEIGHED(rows) ((rows) / total)
#endif
#if JOINTS_PER_VERTEX == 1
    bool weighted = aWeights > 0.0;
    vec4 r0 = uJointRows[aJoints];
    vec4 r1 = uJointRows[aJoints + 1u];
    vec4 r2 = uJointRows[aJoints + 2u];
    float last = 1.0;
#elif JOINTS_PER_VERTEX == 2
    float total = aWeights.x + aWeights.y;
    bool weighted = total > 0.0;
    vec4 r0 = WEIGHED(aWeights.x * uJointRows[aJoints.x] + aWeights.y * uJointRows[aJoints.y]);
    vec4 r1 = WEIGHED(aWeights.x * uJointRows[aJoints.x + 1u] + aWeights.y * uJointRows[aJoints.y + 1u]);
    vec4 r2 = WEIGHED(aWeights.x * uJointRows[aJoints.x + 2u] + aWeights.y * uJointRows[aJoints.y + 2u]);
    float last = WEIGHED(total);
#else
    float total = aWeights.x + aWeights.y + aWeights.z + aWeights.w;
    bool weighted = total > 0.0;
    vec4 r0 = WEIGHED(aWeights.x * uJointRows[aJoints.x] + aWeights.y * uJointRows[aJoints.y]
                    + aWeights.z * uJointRows[aJoints.z] + aWeights.w * uJointRows[aJoints.w]);
    vec4 r1 = WEIGHED(aWeights.x * uJointRows[aJoints.x + 1u] + aWeights.y * uJointRows[aJoints.y + 1u]
                    + aWeights.z * uJointRows[aJoints.z + 1u] + aWeights.w * uJointRows[aJoints.w + 1u]);
    vec4 r2 = WEIGHED(aWeights.x * uJointRows[aJoints.x + 2u] + aWeights.y * uJointRows[aJoints.y + 2u]
                    + aWeights.z * uJointRows[aJoints.z + 2u] + aWeights.w * uJointRows[aJoints.w + 2u]);
    float last = WEIGHED(total);
#endif
    if (weighted) {
        mat4 skin = transpose(mat4(r0, r1, r2, vec4(0.0, 0.0, 0.0, last)));
        p = skin * p;
        n = mat3(skin) * n;
        t = mat3(skin) * t;
    }
#endif
    vec4 viewPos = uModelView * p;
    vViewPos = viewPos.xyz;
    vNormal = uNormalMatrix * n;
    vTangent = uNormalMatrix * t;
    vUv0 = uUvMatrix * (aUv0 - vec2(0.5)) + vec2(0.5) + uUvOffset;
    gl_Position = uProjection * viewPos;
#ifdef SKYBOX
    // The far depth (reversed: 0), so no near or far plane clips it.
    gl_Position.z = 0.0;
#endif
}
)GLSL";

// Picks a base colour, cuts by its alpha, lights it, then applies the colour transform. Splats mix
// in order, so later ones cover earlier ones: weights of 0.5 for the first two leave base 0.25,
// splat 0 0.25 and splat 1 0.5. Terrain takes just the ambient term, and a light count of 0 skips
// even that. The normal is flipped before the tangent frame is built on it. For a light straight
// along the view direction hh is 4 and nh equals n.l; for one directly opposite hh is 0, which the
// 1e-12 floor keeps out of inversesqrt.
const char* const kFragmentBody = R"GLSL(
in vec3 vViewPos;
in vec3 vNormal;
in vec3 vTangent;
in vec2 vUv0;
in vec3 vLocalPos;

uniform sampler2D uDiffuseMap;
uniform bool uHasDiffuseMap;
uniform vec4 uDiffuseColour;
uniform vec4 uColourMul;
uniform vec4 uColourAdd;
uniform float uAlphaThreshold;  // below 0: no cut

uniform vec3 uLightDirection[MAX_LIGHTS];  // view space, the way the light travels
uniform vec3 uAmbient;  // the lights' ambient terms summed on the CPU
uniform vec3 uLightDiffuse[MAX_LIGHTS];
uniform vec3 uLightSpecular[MAX_LIGHTS];

uniform vec3 uSpecularColour;  // colour times strength
uniform float uGloss;
uniform sampler2D uNormalMap;
uniform bool uHasNormalMap;
uniform sampler2D uSpecularMap;
uniform bool uHasSpecularMap;

#ifdef TERRAIN
uniform sampler2D uBlendMap;
uniform sampler2D uSplat0;
uniform sampler2D uSplat1;
uniform sampler2D uSplat2;
uniform vec4 uTiling;  // base, then the three splats
#endif
#ifdef SKYBOX
uniform samplerCube uCubeMap;
#endif

out vec4 fragColour;

void main() {
#ifdef TERRAIN
    // Layers without weight over the part are left out: a mix by 0 keeps the base.
    vec4 base = texture(uDiffuseMap, vUv0 * uTiling.x);
#if defined(SPLAT0) || defined(SPLAT1) || defined(SPLAT2)
    vec3 weights = texture(uBlendMap, vUv0).rgb;
#endif
#ifdef SPLAT0
    base = mix(base, texture(uSplat0, vUv0 * uTiling.y), weights.r);
#endif
#ifdef SPLAT1
    base = mix(base, texture(uSplat1, vUv0 * uTiling.z), weights.g);
#endif
#ifdef SPLAT2
    base = mix(base, texture(uSplat2, vUv0 * uTiling.w), weights.b);
#endif
#elif defined(SKYBOX)
    vec4 base = texture(uCubeMap, vLocalPos);
#elif defined(DIFFUSE_MAP)
    vec4 base = texture(uDiffuseMap, vUv0);
#else
    vec4 base = uDiffuseColour;
#endif
#ifdef ALPHA_CUT
    if (base.a < uAlphaThreshold) discard;
#endif

    vec3 colour = base.rgb;
#if !defined(SKYBOX) && LIGHT_COUNT > 0
    {
        vec3 n = normalize(vNormal);
#ifdef TWO_SIDED
        if (!gl_FrontFacing) n = -n;
#endif
#if !defined(TERRAIN) && defined(NORMAL_MAP)
        {
            vec3 t = normalize(vTangent - n * dot(n, vTangent));
            vec3 b = cross(n, t);
            vec3 m = texture(uNormalMap, vUv0).xyz * 2.0 - 1.0;
            n = normalize(mat3(t, b, n) * m);
        }
#endif
        vec3 diffuse = uAmbient;
#ifndef TERRAIN
#ifdef SPECULAR
        vec3 specular = vec3(0.0);
        vec3 viewDir = normalize(-vViewPos);
        float nv = dot(n, viewDir);
#endif
        for (int i = 0; i < LIGHT_COUNT; ++i) {
            vec3 l = -uLightDirection[i];  // unit length from the CPU
            float lambert = dot(n, l);
            diffuse += uLightDiffuse[i] * max(lambert, 0.0);
#ifdef SPECULAR
            // The half vector h = l + v of two unit vectors, without forming it: n.h = n.l + n.v,
            // h.h = 2 + 2 l.v. A select, not a branch: a SIMD rasterizer would run the branch's body anyway.
            float hh = 2.0 + 2.0 * dot(l, viewDir);
            float nh = max(lambert + nv, 0.0) * inversesqrt(max(hh, 1e-12));
#ifdef INTEGER_GLOSS
            float power = glossPower(nh);
#else
            float power = pow(nh, uGloss);
#endif
            specular += uLightSpecular[i] * (lambert > 0.0 ? power : 0.0);
#endif
        }
#endif
#if !defined(TERRAIN) && defined(SPECULAR)
        vec3 specularColour = uSpecularColour;
#ifdef SPECULAR_MAP
        specularColour *= texture(uSpecularMap, vUv0).rgb;
#endif
        colour = colour * diffuse + specular * specularColour;
#else
        colour = colour * diffuse;
#endif
    }
#endif
#ifdef COLOUR_TRANSFORM
    fragColour = clamp(vec4(colour, base.a) * uColourMul + uColourAdd, 0.0, 1.0);
#else
    fragColour = vec4(colour, base.a);
#endif
}
)GLSL";

}  // namespace

// The header goes in front because it carries the version line and the defines the body depends
// on.
std::string MeshShaders::vertexSource(unsigned features) { return header(features) + kVertexBody; }

std::string MeshShaders::fragmentSource(unsigned features) {
    // Depth comes from the rasterizer, so an empty main is enough. This returns before the alpha
    // cut, so kAlphaCut has no effect together with kDepthOnly.
    if (features & kDepthOnly) return header(features) + "void main() {}\n";
    // glossPower must stand before the body, since GLSL needs a function declared ahead of its
    // call.
    return header(features) + glossFunction(features) + kFragmentBody;
}

}  // namespace wk
