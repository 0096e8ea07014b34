/*
 * Checks the parser without a loader: GLB bytes go in, and plain arrays for geometries, skeletons
 * and clips come out. One test reads a sound model field by field, and another removes its loop
 * flag. The last feeds in broken bytes, many made by damaging a fresh copy of that model in one
 * place, and expects a PlatformError.
 */
#include "TestAssets.h"

#include "platform/assetload/GltfParser.h"
#include "platform/core/PlatformError.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using wk::GltfContent;
using wk::GltfParser;

TEST(GltfParser, MapsMeshesSkinsAndAnimations) {
    const std::vector<std::uint8_t> bytes = makeTestModel().glb();
    const GltfContent c = GltfParser::parse(bytes, "g_test.glb");

    ASSERT_EQ(c.geometries.size(), 1u);
    const auto& g = c.geometries[0];
    EXPECT_EQ(g.name, "box_geom");
    ASSERT_EQ(g.parts.size(), 2u);
    // Vertex and index order exactly as written, no axis conversion.
    EXPECT_EQ(g.parts[0].positions, (std::vector<float>{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}));
    EXPECT_EQ(g.parts[0].indices, (std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2}));
    EXPECT_EQ(g.parts[0].normals[2], -1.0f);
    // Three floats for each of the four vertices; the fourth component that glTF gives a tangent
    // is left out.
    EXPECT_EQ(g.parts[0].tangents.size(), 12u);
    EXPECT_EQ(g.parts[0].uv1[0], 0.5f);
    EXPECT_EQ(g.parts[0].joints, (std::vector<std::uint32_t>{0, 1, 0, 0, 1, 2, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0}));
    // Index 5 is vertex 1, slot 1 (1 * 4 + 1), the weight that goes with joint 2.
    EXPECT_EQ(g.parts[0].weights[5], 0.75f);
    // A primitive without indices lists its vertices in order.
    EXPECT_EQ(g.parts[1].indices, (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_TRUE(g.parts[1].uv0.empty());
    EXPECT_TRUE(g.parts[1].joints.empty());

    ASSERT_EQ(c.skeletons.size(), 1u);
    const auto& s = c.skeletons[0];
    EXPECT_EQ(s.name, "skel_test");
    ASSERT_EQ(s.joints.size(), 3u);
    EXPECT_EQ(s.joints[0].name, "Root");
    EXPECT_EQ(s.joints[1].name, "Middle");
    EXPECT_EQ(s.joints[2].name, "Tip");
    EXPECT_EQ(s.joints[0].parent, -1);
    EXPECT_EQ(s.joints[1].parent, 0);
    EXPECT_EQ(s.joints[2].parent, 1);
    // The matrix is stored by columns, so elements 12 and 13 are the x and y of its translation.
    EXPECT_EQ(s.joints[2].inverseBind[12], -2.0f);
    EXPECT_EQ(s.joints[2].inverseBind[13], -20.0f);

    ASSERT_EQ(c.clips.size(), 1u);
    const auto& clip = c.clips[0];
    EXPECT_EQ(clip.name, "anim_test_wave");
    EXPECT_TRUE(clip.looping);
    EXPECT_EQ(clip.durations, (std::vector<std::uint32_t>{40, 80, 0}));
    ASSERT_EQ(clip.frames.size(), 3u);
    ASSERT_EQ(clip.frames[0].size(), 3u);
    // Joint 2 keyed at every time; joint 1's translation sampled linearly where it has no key;
    // joint 0 keeps its rest pose.
    EXPECT_NEAR(clip.frames[1][2].orientation[2], 0.70710678f, 1e-6);
    // Orientations are kept as x, y, z, w. Frame 1 is a quarter turn about z, where z = sin(45
    // degrees) = 0.7071; frame 2 is a half turn, where w = 0.
    EXPECT_NEAR(clip.frames[2][2].orientation[3], 0.0f, 1e-6);
    // Frames stand at 0, 40 and 120 ms. A line from 10 to 22 is a third of the way along at 40 ms:
    // 10 + 12 / 3 = 14.
    EXPECT_NEAR(clip.frames[1][1].translation[1], 14.0f, 1e-4);
    EXPECT_EQ(clip.frames[2][1].translation[1], 22.0f);
    EXPECT_EQ(clip.frames[1][0].translation, (std::array<float, 3>{1, 2, 3}));
}

TEST(GltfParser, LoopFlagDefaultsToFalse) {
    GlbBuilder b = makeTestModel();
    // An empty value clears the extras, where the loop flag is read from.
    b.model().animations[0].extras = tinygltf::Value();
    EXPECT_FALSE(GltfParser::parse(b.glb(), "x.glb").clips[0].looping);
}

// Every broken file fails with a message that names the file.
TEST(GltfParser, BrokenFilesNameTheFile) {
    struct Case {
        const char* what;
        // A function instead of stored bytes, so each case builds its own model, and only when the
        // loop reaches it.
        std::function<std::vector<std::uint8_t>()> bytes;
    };
    const std::vector<Case> cases = {
        {"not glb", [] { return std::vector<std::uint8_t>{'n', 'o', 'p', 'e'}; }},
        {"empty", [] { return std::vector<std::uint8_t>{}; }},
        {"truncated", [] {
             auto v = makeTestModel().glb();
             v.resize(v.size() / 2);
             return v;
         }},
        {"index beyond vertices", [] {
             GlbBuilder b = makeTestModel();
             // Index 9 lies beyond the primitive's four vertices, though the new accessor itself
             // is well formed.
             b.model().meshes[0].primitives[0].indices =
                 b.addAccessor(std::vector<std::uint16_t>{0, 1, 9}, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                               TINYGLTF_TYPE_SCALAR);
             return b.glb();
         }},
        {"accessor past its view", [] {
             GlbBuilder b = makeTestModel();
             // The view keeps its length, so 1000 elements would run past its end.
             b.model().accessors[0].count = 1000;
             return b.glb();
         }},
        {"accessor offset past its view", [] {
             GlbBuilder b = makeTestModel();
             b.model().accessors[0].byteOffset = 1u << 30;
             return b.glb();
         }},
        {"missing accessor", [] {
             GlbBuilder b = makeTestModel();
             b.model().meshes[0].primitives[0].attributes["NORMAL"] = 999;
             return b.glb();
         }},
        {"weights without joints", [] {
             GlbBuilder b = makeTestModel();
             // WEIGHTS_0 stays behind, so its weights refer to no joints.
             b.model().meshes[0].primitives[0].attributes.erase("JOINTS_0");
             return b.glb();
         }},
        {"uv count unlike positions", [] {
             GlbBuilder b = makeTestModel();
             b.model().meshes[0].primitives[0].attributes["TEXCOORD_0"] =
                 b.addFloats({0, 0, 1, 1}, TINYGLTF_TYPE_VEC2);
             return b.glb();
         }},
        {"external buffer", [] {
             GlbBuilder b = makeTestModel();
             tinygltf::Buffer ext;
             ext.uri = "../../etc/passwd";
             b.model().buffers.push_back(ext);
             // The first view now depends on a buffer that names an outside path, so parsing has
             // to end in an error.
             b.model().bufferViews[0].buffer = 1;
             return b.glb();
         }},
        {"node cycle", [] {
             GlbBuilder b = makeTestModel();
             // A walk over children that does not watch for repeats would never end on a loop.
             b.model().nodes[1].children = {2};
             return b.glb();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only PlatformError is caught; an exception of another type leaves the test and fails it.
        try {
            GltfParser::parse(c.bytes(), "g_broken.glb");
            ADD_FAILURE() << "parsed a broken file";
        } catch (const wk::PlatformError& e) {
            EXPECT_NE(std::string(e.what()).find("g_broken.glb"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
