#pragma once

#include "GlbBuilder.h"

// A small model file covering every kind the loader keeps:
// - mesh "box_geom" with two primitives (the first skinned, with two UV sets and indices; the
//   second without indices);
// - skin "skel_test": joints listed as nodes 2, 0, 1 so skin order differs from node order;
//   node 0 is the child of node 2 and node 1 the child of node 0;
// - animation "anim_test_wave" (loop true) with rotation keys on joint 1 at 0, 40 and 120 ms and a
//   translation key on joint 0 at 0 and 120 ms only.
inline GlbBuilder makeTestModel() {
    GlbBuilder b;
    tinygltf::Primitive p0;
    p0.mode = TINYGLTF_MODE_TRIANGLES;
    p0.attributes["POSITION"] = b.addFloats({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, TINYGLTF_TYPE_VEC3);
    p0.attributes["NORMAL"] = b.addFloats({0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1}, TINYGLTF_TYPE_VEC3);
    p0.attributes["TANGENT"] = b.addFloats({1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1}, TINYGLTF_TYPE_VEC4);
    p0.attributes["TEXCOORD_0"] = b.addFloats({0, 0, 1, 0, 1, 1, 0, 1}, TINYGLTF_TYPE_VEC2);
    p0.attributes["TEXCOORD_1"] = b.addFloats({0.5f, 0, 1, 0.5f, 0.5f, 1, 0, 0.5f}, TINYGLTF_TYPE_VEC2);
    p0.attributes["JOINTS_0"] = b.addAccessor(std::vector<std::uint8_t>{0, 1, 0, 0, 1, 2, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0},
                                              TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_TYPE_VEC4);
    p0.attributes["WEIGHTS_0"] = b.addFloats({0.5f, 0.5f, 0, 0, 0.25f, 0.75f, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0},
                                             TINYGLTF_TYPE_VEC4);
    p0.indices = b.addAccessor(std::vector<std::uint16_t>{0, 2, 1, 0, 3, 2}, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                               TINYGLTF_TYPE_SCALAR);
    tinygltf::Primitive p1;
    p1.mode = TINYGLTF_MODE_TRIANGLES;
    p1.attributes["POSITION"] = b.addFloats({5, 0, 0, 6, 0, 0, 6, 1, 0}, TINYGLTF_TYPE_VEC3);
    b.addMesh("box_geom", {p0, p1});

    const int n0 = b.addNode("Middle", {0, 10, 0});
    const int n1 = b.addNode("Tip", {0, 5, 0}, {0, 0, 0, 1});
    const int n2 = b.addNode("Root", {1, 2, 3});
    b.model().nodes[static_cast<std::size_t>(n2)].children = {n0};
    b.model().nodes[static_cast<std::size_t>(n0)].children = {n1};
    tinygltf::Skin skin;
    skin.name = "skel_test";
    skin.joints = {n2, n0, n1};
    std::vector<float> ibm;
    for (int j = 0; j < 3; ++j) {
        const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, float(-j), float(-10 * j), 0, 1};
        ibm.insert(ibm.end(), m, m + 16);
    }
    skin.inverseBindMatrices = b.addFloats(ibm, TINYGLTF_TYPE_MAT4);
    b.model().skins.push_back(skin);

    tinygltf::Animation anim;
    anim.name = "anim_test_wave";
    tinygltf::Value::Object extras;
    extras["loop"] = tinygltf::Value(true);
    anim.extras = tinygltf::Value(extras);
    const float s = 0.70710678f;
    tinygltf::AnimationSampler rot;
    rot.input = b.addFloats({0.0f, 0.04f, 0.12f}, TINYGLTF_TYPE_SCALAR);
    rot.output = b.addFloats({0, 0, 0, 1, 0, 0, s, s, 0, 0, 1, 0}, TINYGLTF_TYPE_VEC4);
    tinygltf::AnimationSampler tr;
    tr.input = b.addFloats({0.0f, 0.12f}, TINYGLTF_TYPE_SCALAR);
    tr.output = b.addFloats({0, 10, 0, 0, 22, 0}, TINYGLTF_TYPE_VEC3);
    anim.samplers = {rot, tr};
    tinygltf::AnimationChannel c0;
    c0.sampler = 0;
    c0.target_node = n1;  // joint 2
    c0.target_path = "rotation";
    tinygltf::AnimationChannel c1;
    c1.sampler = 1;
    c1.target_node = n0;  // joint 1
    c1.target_path = "translation";
    anim.channels = {c0, c1};
    b.model().animations.push_back(anim);

    tinygltf::Scene scene;
    scene.nodes = {n2};
    b.model().scenes.push_back(scene);
    b.model().defaultScene = 0;
    return b;
}
