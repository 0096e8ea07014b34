/*
 * Loads the generated glTF models and checks what they promise by name, geometry, skin and
 * animation. modelFiles and requiredNames decide which files and inner names to expect, loadModel
 * parses a file, and readAccessor copies its binary data into typed vectors that the tests measure
 * directly. Each test loads its own models, so nothing carries over between them. Joints are
 * addressed by number throughout, which makes their order, and the order of the animation
 * channels, part of what the generator must keep.
 */
#include "GeneratedPack.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

namespace {

using generated::loadModel;

// Copies an accessor's elements out of the model's buffer. T must match the stored element type
// exactly, since nothing here compares the two: indices are read as 32-bit and joint numbers as
// four 16-bit values. An accessor index of -1, which tinygltf uses for absent indices, turns into
// a huge number and makes at() throw.
template <typename T>
std::vector<T> readAccessor(const tinygltf::Model& m, int index) {
    const tinygltf::Accessor& a = m.accessors.at(static_cast<std::size_t>(index));
    const tinygltf::BufferView& v = m.bufferViews.at(static_cast<std::size_t>(a.bufferView));
    const auto& data = m.buffers.at(static_cast<std::size_t>(v.buffer)).data;
    // A stride of 0 means the elements are packed tightly, so the element size itself is the step:
    // 12 bytes for a vec3.
    const std::size_t stride = v.byteStride ? v.byteStride : sizeof(T);
    std::vector<T> out(a.count);
    // Element i lies at view offset + accessor offset + i * stride, so with no offsets the third
    // packed vec3 begins at byte 24. Copying bytes avoids any demand on the alignment of the
    // buffer.
    for (std::size_t i = 0; i < a.count; ++i)
        std::memcpy(&out[i], data.data() + v.byteOffset + a.byteOffset + i * stride, sizeof(T));
    return out;
}

// Gathers mesh, skin and animation names; joint names belong to nodes and are not included. Being
// a set, it merges repeats within one file, and unnamed items leave an empty string that the
// caller has to skip.
std::set<std::string> innerNames(const tinygltf::Model& m) {
    std::set<std::string> names;
    for (const auto& mesh : m.meshes) names.insert(mesh.name);
    for (const auto& skin : m.skins) names.insert(skin.name);
    for (const auto& anim : m.animations) names.insert(anim.name);
    return names;
}

// Returns the first match or null. The pointer refers into the model, which must stay alive and
// unchanged while it is used.
const tinygltf::Mesh* findMesh(const tinygltf::Model& m, const std::string& name) {
    for (const auto& mesh : m.meshes)
        if (mesh.name == name) return &mesh;
    return nullptr;
}

// Same contract as findMesh: a pointer into the model, or null when no animation has that name.
const tinygltf::Animation* findAnimation(const tinygltf::Model& m, const std::string& name) {
    for (const auto& a : m.animations)
        if (a.name == name) return &a;
    return nullptr;
}

// Picks the .awd entries of the asset list and maps them to the names their replacements have in
// the pack. The length test keeps the unsigned subtraction from wrapping and requires something
// before the extension.
std::vector<std::string> modelFiles() {
    std::vector<std::string> out;
    for (const auto& n : generated::fixtureLines("asset-files.txt"))
        if (n.size() > 4 && n.substr(n.size() - 4) == ".awd") out.push_back(generated::generatedName(n));
    return out;
}

// Each entry n stands for a file g_n.glb, and the prefix also forms the skin and mesh names the
// tests ask for. A new character needs an entry in the pieces table below as well, or the file
// count will not add up.
const std::vector<std::string> kCharacterBases = {"ada", "amanda", "andy", "andy2", "andy3", "andy4", "jack", "john", "julia",
                                                  "kate", "ken", "lily", "lucy", "mary", "mike", "smith", "wang"};

// The inner names the game looks up, per file.
std::map<std::string, std::vector<std::string>> requiredNames() {
    // Files with irregular contents are spelled out here, and the numbered rocks, the trees and
    // the characters are added afterwards by rule. A file needs exactly one key, because the
    // number of keys is compared with the number of model files.
    std::map<std::string, std::vector<std::string>> t = {
        {"g_ctrljoint.glb", {"circlex_geom", "circley_geom", "circlez_geom", "arrowx_geom", "arrowy_geom", "arrowz_geom",
                             "conex_geom", "coney_geom", "conez_geom"}},
        {"g_button.glb", {"button_geom", "skel_button", "anim_button_pop"}},
        {"g_sky.glb", {"sky_geom"}},
        {"g_apple.glb", {"apple_geom"}},
        {"g_fishingtin.glb", {"fishingtin_geom"}},
        {"g_grave.glb", {"grave_geom", "gravepath0_geom", "gravepath1_geom"}},
        {"g_moai.glb", {"moai_geom"}},
        {"g_pavilion.glb", {"pavilion_geom", "pavilionpath0_geom"}},
        {"g_pickup.glb", {"pickup_geom", "pickuppath0_geom"}},
        {"g_schoolbus.glb", {"schoolbus_geom", "schoolbuspath0_geom"}},
        {"g_stonebridge.glb", {"stonebridge_geom", "stonebridgepath0_geom"}},
        {"g_home.glb", {"homefloor_geom", "homewall_geom", "homeceiling_geom", "homebed_geom", "homefurniture_geom",
                        "homesofa_geom", "homerunmachine_geom", "homewine_geom", "homepath0_geom", "homepath1_geom"}},
        {"g_house.glb", {"house_geom", "housebushwall_geom", "housewaterwall_geom", "housepassage_geom", "housepath0_geom"}},
        {"g_passage.glb", {"passagefloor_geom", "passagewall_geom", "passageceiling_geom"}},
        {"g_satellite.glb", {"satellite_geom", "solarcell_geom"}},
        {"g_bushes.glb", {"bush1_geom", "bush2_geom", "bush3_geom", "bush4_geom", "bush5_geom", "bush6_geom"}},
        {"g_gallery.glb", {"gallery_geom", "galleryinner_geom", "gallerypath_geom"}},
        {"g_lab.glb", {"labwall_geom", "labfloor_geom", "labequipment_geom", "labdoor_geom", "labpath0_geom", "labpath1_geom"}},
        {"g_officedesk.glb", {"officedesk_geom", "officedeskpath0_geom"}},
        {"g_chair2.glb", {"chair2_geom", "chair2path0_geom"}},
        {"g_school.glb", {"classroom_geom", "classroomfloor_geom", "classroomblackboard_geom", "classroomwindow_geom",
                          "classroomrostrum_geom", "classroomdoor_geom", "schoolpath0_geom"}},
        {"g_desk.glb", {"desk_geom", "deskpath0_geom"}},
        {"g_chair.glb", {"chair_geom", "chairpath0_geom"}},
        {"g_light1.glb", {"light1_geom"}},
        {"g_lectern1.glb", {"lectern1_geom", "lectern1path0_geom"}},
        {"g_lectern2.glb", {"lectern2_geom", "lectern2path0_geom"}},
        {"g_branch.glb", {"branch_geom"}},
        {"g_fishingrod.glb", {"fishingrod_geom", "skel_fishingrod", "anim_fishingrod_pose"}},
        {"g_helmet.glb", {"helmet_geom"}},
        {"g_pencil.glb", {"pencil_geom"}},
        {"g_prizecup.glb", {"prizecup_geom"}},
        {"g_stamp.glb", {"stamp_geom"}},
        {"g_saturnv.glb", {"rocket1_geom", "rocket2_geom", "rocket3_geom", "escaperocket_geom", "rocket3board1_geom",
                           "rocket3board2_geom", "rocket3board3_geom", "rocket3board4_geom", "separatecircle_geom",
                           "rocket1flame_geom", "rocket2flame_geom", "rocket3flame_geom", "escaperocketflame_geom"}},
        {"g_launchfacility.glb", {"gantry_geom", "gantrytower_geom", "controlcenter_geom", "headquartersbuilding_geom",
                                  "gantrypath0_geom", "gantrypath1_geom"}},
        {"g_towerarms.glb", {"towerarms_geom", "skel_towerarms", "towerarmspath_geom", "anim_towerarms_away"}},
        {"g_elevator.glb", {"elevatorlift_geom", "elevatorliftpath_geom"}},
        {"g_lunarmodule.glb", {"lunarmodule_geom", "lunarmoduleinner_geom"}},
        {"g_apollo.glb", {"apollo_geom", "apolloinner_geom", "apolloflame_geom", "apollopath_geom"}},
        {"g_seniorchair.glb", {"chaircase_geom", "chairbase_geom", "chairpath0_geom"}},
        {"g_moontruck.glb", {"moontruck_geom", "moontruckemitter_geom", "moontruckpath_geom"}},
        {"g_clock.glb", {"clock_geom", "skel_clock"}},
        {"g_attendancemachine.glb", {"attendancemachine_geom", "skel_attendancemachine"}},
        {"g_desklamp.glb", {"desklamp_geom"}},
        {"g_fish.glb", {"fish_geom", "skel_fish", "anim_fish_swim"}},
        {"g_notebook.glb", {"notebook_geom"}},
        {"g_observatory.glb", {"observatory_geom", "skel_observatory", "anim_observatory_opendoor"}},
        {"g_stonebook.glb", {"stonebooktop_geom", "stonebookbottom_geom", "stonebookpath0_geom"}},
        {"g_earth.glb", {"earthwest1_geom", "earthwest2_geom", "earthwest3_geom", "earthwest4_geom", "eartheast1_geom",
                         "eartheast2_geom", "eartheast3_geom", "eartheast4_geom"}},
        {"g_ada_robe.glb", {"ada_robe_geom", "ada_hood_geom"}},
        {"g_amanda_robe.glb", {"amanda_robe_geom", "amanda_hood_geom"}},
        {"g_andy2_robe.glb", {"andy2_robe_geom", "andy2_hood_geom"}},
        {"g_john_robe.glb", {"john_robe_geom", "john_hood_geom"}},
        {"g_lucy_robe.glb", {"lucy_robe_geom", "lucy_hood_geom"}},
        {"g_wang_robe.glb", {"wang_robe_geom", "wang_hood_geom"}},
        {"g_andy3_onepiecesuit.glb", {"andy3_onepiecesuit_geom"}},
        {"g_julia_onepiecesuit.glb", {"julia_body2_geom", "julia_onepiecesuit_geom"}},
    };
    for (int i = 1; i <= 12; ++i) t["g_rock" + std::to_string(i) + ".glb"] = {"rock" + std::to_string(i) + "_geom"};
    for (int i = 1; i <= 7; ++i) {
        // Tree parts follow the number without an underscore: tree 2 yields tree2trunk_geom,
        // tree2branch_geom, tree2leaves1_geom and tree2leaves2_geom.
        const std::string n = "tree" + std::to_string(i);
        t["g_" + n + ".glb"] = {n + "trunk_geom", n + "branch_geom", n + "leaves1_geom", n + "leaves2_geom"};
    }
    // Only the parts that differ between characters are listed; the skin, pose, joints and face
    // names they have in common are added in the loop below.
    const std::map<std::string, std::vector<std::string>> pieces = {
        {"ada", {"body", "tshirt", "shortpants", "shoes", "hair"}},     {"amanda", {"body", "tshirt", "skirt", "shoes", "hair"}},
        {"andy", {"body", "tshirt", "shortpants", "shoes", "hair"}},    {"andy2", {"body", "tshirt", "shortpants", "shoes", "hair"}},
        {"andy3", {"body", "shirt", "jeans", "shoes", "hair"}},         {"andy4", {"body", "onepiecesuit", "hair"}},
        {"jack", {"body", "suit", "shoes", "glasses", "hair"}},         {"john", {"body", "shirt", "shortpants", "shoes", "hair"}},
        {"julia", {"body", "shirt", "skirt", "shoes", "hair"}},         {"kate", {"body", "tshirt", "skirt", "shoes", "hair"}},
        {"ken", {"body", "robe", "shoes", "hood", "hair"}},             {"lily", {"body", "tshirt", "skirt", "shoes", "hair"}},
        {"lucy", {"body", "tshirt", "shortpants", "shoes", "hair"}},    {"mary", {"body", "shirt", "skirt", "shoes", "hair"}},
        {"mike", {"body", "suit", "shoes", "hair"}},                    {"smith", {"body", "shirt", "jeans", "shoes", "hair"}},
        {"wang", {"body", "tshirt", "shortpants", "shoes", "hair"}},
    };
    for (const auto& [n, ps] : pieces) {
        // Indexing creates the entry, the assignment sets the four shared names, and the pieces
        // are then appended. For ada that makes nine names, from skel_ada to ada_hair_geom.
        auto& names = t["g_" + n + ".glb"];
        names = {"skel_" + n, "anim_" + n + "_pose", n + "_joints_geom", n + "_face_geom"};
        for (const auto& p : ps) names.push_back(n + "_" + p + "_geom");
    }
    return t;
}

TEST(GeneratedModels, EveryModelParsesWithCleanNamesAndNoImages) {
    // Filled across the whole run of files, so a name used by two of them is caught when the
    // second one is read.
    std::map<std::string, std::string> owner;  // inner name -> file
    for (const std::string& file : modelFiles()) {
        tinygltf::Model m;
        std::string error;
        ASSERT_TRUE(loadModel(file, m, error)) << file << ": " << error;
        EXPECT_TRUE(m.images.empty()) << file;
        EXPECT_TRUE(m.textures.empty()) << file;
        EXPECT_TRUE(m.materials.empty()) << file;
        for (const std::string& n : innerNames(m)) {
            if (n.empty()) continue;
            EXPECT_EQ(n.find_first_of("./"), std::string::npos) << file << ": " << n;
            // When the name is already present, emplace changes nothing and returns the existing
            // entry, so the message can give both the first file and the current one.
            const auto [it, fresh] = owner.emplace(n, file);
            // Only the chair seat path is shared, by two files that never share a level.
            if (!fresh && n != "chairpath0_geom") ADD_FAILURE() << n << " in " << it->second << " and " << file;
        }
    }
}

// Compares in one direction only: listed names must be present, but a file may hold more. The
// table has 92 entries, 56 spelled out, 12 rocks, 7 trees and 17 characters, so 103 model files
// are expected once the clip files are added.
TEST(GeneratedModels, FilesHoldTheInnerNamesTheGameLooksUp) {
    const auto table = requiredNames();
    EXPECT_EQ(table.size() + 11, modelFiles().size());  // every model file except the 11 clip files
    for (const auto& [file, names] : table) {
        tinygltf::Model m;
        std::string error;
        ASSERT_TRUE(loadModel(file, m, error)) << file << ": " << error;
        const auto present = innerNames(m);
        for (const std::string& n : names) EXPECT_TRUE(present.count(n)) << file << " lacks " << n;
    }
}

// For each triangle the cross product of two edges gives the side it is wound towards, which must
// not oppose the sum of its corner normals. With corners (0,0,0), (1,0,0), (0,1,0) and normals
// along +z the dot product is 3; swapping the last two corners makes it -3. A triangle without
// area gives 0 and is not counted.
TEST(GeneratedModels, GeometriesAreWoundWithTheirNormals) {
    for (const std::string& file : modelFiles()) {
        tinygltf::Model m;
        std::string error;
        ASSERT_TRUE(loadModel(file, m, error));
        for (const auto& mesh : m.meshes) {
            // One primitive per mesh is a rule the other tests depend on, as they look at
            // primitives[0] alone.
            ASSERT_EQ(mesh.primitives.size(), 1u) << file << " " << mesh.name;
            const auto& prim = mesh.primitives[0];
            const auto pos = readAccessor<glm::vec3>(m, prim.attributes.at("POSITION"));
            const auto nrm = readAccessor<glm::vec3>(m, prim.attributes.at("NORMAL"));
            const auto idx = readAccessor<std::uint32_t>(m, prim.indices);
            ASSERT_FALSE(idx.empty()) << mesh.name;
            int wrong = 0;
            for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
                // Has to stop the test before the next line indexes the positions, since
                // operator[] does not check its range.
                ASSERT_LT(std::max({idx[t], idx[t + 1], idx[t + 2]}), pos.size()) << mesh.name;
                const glm::vec3 c = glm::cross(pos[idx[t + 1]] - pos[idx[t]], pos[idx[t + 2]] - pos[idx[t]]);
                if (glm::dot(c, nrm[idx[t]] + nrm[idx[t + 1]] + nrm[idx[t + 2]]) < 0) ++wrong;
            }
            EXPECT_EQ(wrong, 0) << file << " " << mesh.name;
        }
    }
}

// The test measures from the origin, so the dome must surround it: a point at (0, 100, 0) with
// normal (0, -1, 0) gives -100, which is inward. Since the winding test ties triangles to their
// normals, the faces turn inward too.
TEST(GeneratedModels, SkyDomeFacesInward) {
    tinygltf::Model m;
    std::string error;
    ASSERT_TRUE(loadModel("g_sky.glb", m, error));
    const auto& prim = findMesh(m, "sky_geom")->primitives[0];
    const auto pos = readAccessor<glm::vec3>(m, prim.attributes.at("POSITION"));
    const auto nrm = readAccessor<glm::vec3>(m, prim.attributes.at("NORMAL"));
    for (std::size_t i = 0; i < pos.size(); ++i) ASSERT_LT(glm::dot(pos[i], nrm[i]), 0.0f) << i;
}

// The position in this array is the joint number used by skins and clips. The tests below rely on
// it directly: 1 is the hip, 6 and 10 the forearms whose rotation is the elbow bend, and 15 to 17
// the left leg from thigh to foot.
const char* const kJoints[21] = {"Base",   "Hip",       "Abdomen",  "Chest", "LShoulder", "LUpperArm", "LForeArm",
                                 "LHand",  "RShoulder", "RUpperArm", "RForeArm", "RHand",  "Neck", "Head",
                                 "Nasion", "LThigh",    "LLowerLeg", "LFoot", "RThigh",   "RLowerLeg", "RFoot"};

TEST(GeneratedModels, HumanSkeletonsHaveTheTwentyOneJointsInOrder) {
    for (const std::string& n : kCharacterBases) {
        tinygltf::Model m;
        std::string error;
        ASSERT_TRUE(loadModel("g_" + n + ".glb", m, error)) << error;
        ASSERT_EQ(m.skins.size(), 1u) << n;
        const auto& skin = m.skins[0];
        EXPECT_EQ(skin.name, "skel_" + n);
        ASSERT_EQ(skin.joints.size(), 21u) << n;
        for (int j = 0; j < 21; ++j) EXPECT_EQ(m.nodes[static_cast<std::size_t>(skin.joints[j])].name, kJoints[j]) << n;
        // Hip straight up from Base; ankles at a tenth of the hip height.
        const auto& hip = m.nodes[static_cast<std::size_t>(skin.joints[1])].translation;
        // tinygltf leaves the translation empty when a node does not state one, so the size is
        // confirmed before the elements are used.
        ASSERT_EQ(hip.size(), 3u);
        EXPECT_EQ(hip[0], 0.0);
        EXPECT_GT(hip[1], 60.0);
        EXPECT_EQ(hip[2], 0.0);
        // Bind pose: the inverse bind matrices undo the joints' model positions (identity rotations).
        const auto ibm = readAccessor<glm::mat4>(m, skin.inverseBindMatrices);
        // Reads joint 1, column 3, row 1, which is the y translation because glm matrices are
        // stored by column. For a hip at height 100 it must be -100, which holds only if Base adds
        // no height of its own.
        EXPECT_NEAR(ibm[1][3][1], -hip[1], 1e-3) << n;
        const auto& shin = m.nodes[static_cast<std::size_t>(skin.joints[16])].translation;
        const auto& foot = m.nodes[static_cast<std::size_t>(skin.joints[17])].translation;
        const auto& thigh = m.nodes[static_cast<std::size_t>(skin.joints[15])].translation;
        // Translations are relative to the parent joint, so adding them down the leg gives the
        // ankle's height. With a hip at 100 and steps of -5, -45 and -40 the sum is 10, a tenth of
        // the hip height.
        EXPECT_NEAR(hip[1] + thigh[1] + shin[1] + foot[1], 0.1 * hip[1], 1e-3) << n;
        EXPECT_LT(thigh[0], 0.0) << "left limbs are on -x";
    }
}

// Skinned geometries: valid joints, weights summing to 1, influence caps per kind.
TEST(GeneratedModels, SkinnedGeometriesRespectTheirInfluenceCaps) {
    // joints is the exclusive upper bound for the joint numbers a vertex may use, and
    // maxInfluences the number of its four weights that may be above zero.
    struct Case {
        std::string file, mesh;
        int maxInfluences;
        std::size_t joints;
    };
    std::vector<Case> cases = {{"g_button.glb", "button_geom", 1, 2},         {"g_clock.glb", "clock_geom", 1, 6},
                               {"g_attendancemachine.glb", "attendancemachine_geom", 1, 5},
                               {"g_fish.glb", "fish_geom", 3, 3},             {"g_fishingrod.glb", "fishingrod_geom", 1, 3},
                               {"g_towerarms.glb", "towerarms_geom", 1, 4},   {"g_observatory.glb", "observatory_geom", 1, 2},
                               {"g_ada_robe.glb", "ada_robe_geom", 4, 21},    {"g_julia_onepiecesuit.glb", "julia_body2_geom", 4, 21}};
    // Bodies may blend up to four joints per vertex, while the joints mesh must follow a single
    // joint at each vertex.
    for (const std::string& n : kCharacterBases) {
        cases.push_back({"g_" + n + ".glb", n + "_body_geom", 4, 21});
        cases.push_back({"g_" + n + ".glb", n + "_joints_geom", 1, 21});
    }
    for (const Case& c : cases) {
        tinygltf::Model m;
        std::string error;
        ASSERT_TRUE(loadModel(c.file, m, error));
        const tinygltf::Mesh* mesh = findMesh(m, c.mesh);
        ASSERT_NE(mesh, nullptr) << c.mesh;
        const auto& prim = mesh->primitives[0];
        ASSERT_TRUE(prim.attributes.count("JOINTS_0")) << c.mesh;
        const auto joints = readAccessor<glm::u16vec4>(m, prim.attributes.at("JOINTS_0"));
        const auto weights = readAccessor<glm::vec4>(m, prim.attributes.at("WEIGHTS_0"));
        for (std::size_t i = 0; i < joints.size(); ++i) {
            int used = 0;
            for (int k = 0; k < 4; ++k) {
                // Slots with zero weight neither count towards the cap nor have their joint number
                // checked, because they do not move the vertex.
                if (weights[i][k] > 0) ++used;
                if (weights[i][k] > 0) {
                    ASSERT_LT(joints[i][k], c.joints) << c.mesh;
                }
            }
            ASSERT_LE(used, c.maxInfluences) << c.mesh << " vertex " << i;
            // Weights such as 0.5, 0.3, 0.2 and 0 pass. A different sum would scale the vertex
            // towards or away from the origin when it is skinned.
            ASSERT_NEAR(weights[i].x + weights[i].y + weights[i].z + weights[i].w, 1.0f, 1e-4f) << c.mesh;
        }
    }
}

// Face texture coordinates must be a flat front projection, so that one picture layout fits all
// the listed characters. Both axes are divided by the face height F, which keeps proportions. With
// y from -8 to 12, F is 20, and a vertex at (-2, 7) gets u = 0.5 - 0.1 = 0.4 and v = 5 / 20 =
// 0.25.
TEST(GeneratedModels, FaceGeometryKeepsTheSharedPlanarLayout) {
    for (const std::string& n : kCharacterBases) {
        tinygltf::Model m;
        std::string error;
        ASSERT_TRUE(loadModel("g_" + n + ".glb", m, error));
        const auto& prim = findMesh(m, n + "_face_geom")->primitives[0];
        ASSERT_TRUE(prim.attributes.count("TEXCOORD_1")) << n;
        const auto pos = readAccessor<glm::vec3>(m, prim.attributes.at("POSITION"));
        const auto uv0 = readAccessor<glm::vec2>(m, prim.attributes.at("TEXCOORD_0"));
        const auto uv1 = readAccessor<glm::vec2>(m, prim.attributes.at("TEXCOORD_1"));
        // Vertex numbers have a fixed meaning in this mesh, and the checks at the end address 5,
        // 7, 20 and 55 directly, so the minimum count must hold first.
        ASSERT_GE(pos.size(), 62u);
        float minY = pos[0].y, maxY = pos[0].y;
        for (const auto& p : pos) {
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        // The face must reach above and below y = 0, which also guarantees that the height used as
        // a divisor is greater than zero.
        EXPECT_GT(maxY, 0.0f);
        EXPECT_LT(minY, 0.0f);
        const float F = maxY - minY;
        for (std::size_t i = 0; i < pos.size(); ++i) {
            // The second coordinate set has to repeat the first exactly; only the comparison with
            // the projection allows for rounding.
            EXPECT_EQ(uv0[i], uv1[i]) << n << " " << i;
            EXPECT_NEAR(uv0[i].x, 0.5f + pos[i].x / F, 1e-4f) << n << " " << i;
            EXPECT_NEAR(uv0[i].y, (maxY - pos[i].y) / F, 1e-4f) << n << " " << i;
        }
        // Left eye (character's left) on u < 0.5; the nose tip and chin on the centre line.
        EXPECT_LT(uv0[20].x, 0.5f);
        EXPECT_GT(uv0[55].x, 0.5f);
        EXPECT_FLOAT_EQ(uv0[7].x, 0.5f);
        EXPECT_FLOAT_EQ(uv0[5].x, 0.5f);
    }
}

// Holds one animation with its keys in memory. The outer index is the running number of a channel
// of that kind, so it equals the joint number only while the file lists its channels in joint
// order.
struct ClipKeys {
    std::vector<float> times;
    std::vector<std::vector<glm::quat>> rotations;  // [joint][key]
    std::vector<std::vector<glm::vec3>> translations;
    bool loop = false;
};

// Sorts channels into rotations and, for any other target, translations, so it suits clips that
// animate nothing but those two. The key times are overwritten by each channel and those of the
// last remain, which presumes that the channels share one time line. The animation's extras must
// contain a boolean named loop.
ClipKeys readClip(const tinygltf::Model& m, const tinygltf::Animation& a) {
    ClipKeys k;
    k.loop = a.extras.Get("loop").Get<bool>();
    for (const auto& ch : a.channels) {
        const auto& s = a.samplers[static_cast<std::size_t>(ch.sampler)];
        k.times = readAccessor<float>(m, s.input);
        if (ch.target_path == "rotation") {
            auto raw = readAccessor<glm::vec4>(m, s.output);
            std::vector<glm::quat> q;
            // glTF stores a quaternion as x, y, z, w, but the glm constructor takes w first. The
            // stored identity (0, 0, 0, 1) therefore has to become quat(1, 0, 0, 0).
            for (const auto& v : raw) q.emplace_back(v.w, v.x, v.y, v.z);
            k.rotations.push_back(q);
        } else {
            k.translations.push_back(readAccessor<glm::vec3>(m, s.output));
        }
    }
    return k;
}

// Ten looping clips are checked key by key for all 21 joints, and the pose file is checked
// separately because only its hip matters here.
TEST(GeneratedModels, HumanClipFilesHoldOneSeamlessClipEach) {
    const char* clips[] = {"anim_human_stand", "anim_human_turnleft", "anim_human_turnright", "anim_human_walk",
                           "anim_human_leftwalk", "anim_human_rightwalk", "anim_human_femalewalk",
                           "anim_human_backwardwalk", "anim_human_run", "anim_human_siting"};
    for (const char* name : clips) {
        tinygltf::Model m;
        std::string error;
        ASSERT_TRUE(loadModel(std::string(name) + ".glb", m, error)) << error;
        ASSERT_EQ(m.animations.size(), 1u) << name;
        EXPECT_EQ(m.animations[0].name, name);
        EXPECT_TRUE(m.skins.empty()) << name;
        const ClipKeys k = readClip(m, m.animations[0]);
        EXPECT_TRUE(k.loop) << name;
        ASSERT_EQ(k.rotations.size(), 21u) << name;
        ASSERT_GE(k.times.size(), 2u);
        // Times are in seconds and must fall on whole milliseconds: 0.04 gives 40 and passes,
        // while 0.0125 gives 12.5 and fails.
        for (float t : k.times) EXPECT_NEAR(t * 1000, std::round(t * 1000), 1e-3) << name;
        for (int j = 0; j < 21; ++j) {
            const auto& r = k.rotations[j];
            // The first and last keys must be the same rotation or the clip jumps when it repeats.
            // The absolute value is needed because q and -q describe the same rotation, with a dot
            // product of -1.
            EXPECT_NEAR(std::fabs(glm::dot(r.front(), r.back())), 1.0f, 1e-4f) << name << " joint " << j << " does not loop";
            // Neighbouring keys must lie in the same half of quaternion space, otherwise plain
            // interpolation between them would take the long way round.
            for (std::size_t i = 1; i < r.size(); ++i) EXPECT_GE(glm::dot(r[i - 1], r[i]), 0.0f) << name << " joint " << j;
            for (const auto& q : r) {
                // Extracts the rotation angle about y. A turn of 30 degrees has w = 0.9659 and y =
                // 0.2588, so the sine comes to 0.5. Rounding can push the value slightly past 1,
                // where asin would return NaN, hence the clamp.
                const float ey = std::asin(std::clamp(2 * (q.w * q.y - q.z * q.x), -1.0f, 1.0f));
                // The arms mirror each other, so the left forearm may only bend to positive angles
                // and the right one, joint 10, only to negative ones.
                if (j == 6) {
                    EXPECT_GE(ey, -1e-3f) << name << " left elbow hyperextends";
                }
                if (j == 10) {
                    EXPECT_LE(ey, 1e-3f) << name << " right elbow hyperextends";
                }
                // w is the cosine of half the angle, so a magnitude of 1 means no rotation at all.
                if (j == 0) {
                    EXPECT_NEAR(std::fabs(q.w), 1.0f, 1e-5f) << name << " Base turns";
                }
            }
        }
        // Only the hip's height has to return to its starting value; its x and z are not compared.
        EXPECT_NEAR(k.translations[1].front().y, k.translations[1].back().y, 1e-3f) << name;
    }
    tinygltf::Model pose;
    std::string error;
    ASSERT_TRUE(loadModel("anim_human_pose.glb", pose, error));
    ASSERT_EQ(pose.animations.size(), 1u);
    EXPECT_EQ(pose.animations[0].name, "anim_human_pose");
    const ClipKeys k = readClip(pose, pose.animations[0]);
    // Takes the length of the hip's offset in the first key, so the direction does not matter to
    // this check.
    EXPECT_NEAR(glm::length(k.translations[1][0]), 100.0f, 1e-4f) << "standard hip length";
}

TEST(GeneratedModels, HeldClipsDoNotWrapAtTheirEnds) {
    // lastMs is the time of the final key in milliseconds, whereas the file stores seconds: 40
    // corresponds to 0.04.
    struct Case {
        const char* file;
        const char* clip;
        float lastMs;
    };
    for (const Case& c : {Case{"g_button.glb", "anim_button_pop", 40}, Case{"g_towerarms.glb", "anim_towerarms_away", 160}}) {
        tinygltf::Model m;
        std::string error;
        ASSERT_TRUE(loadModel(c.file, m, error));
        const tinygltf::Animation* a = findAnimation(m, c.clip);
        ASSERT_NE(a, nullptr);
        const ClipKeys k = readClip(m, *a);
        EXPECT_FALSE(k.loop) << c.clip;
        EXPECT_FLOAT_EQ(k.times.front(), 0.0f);
        EXPECT_NEAR(k.times.back() * 1000, c.lastMs, 1e-3) << c.clip;
    }
    // The pressed button cap sits lower than at rest.
    tinygltf::Model m;
    std::string error;
    ASSERT_TRUE(loadModel("g_button.glb", m, error));
    const ClipKeys k = readClip(m, *findAnimation(m, "anim_button_pop"));
    // Compares the last key of translation channel 1 with its first, so the button's joints must
    // keep their place in the channel order.
    EXPECT_LT(k.translations[1].back().y, k.translations[1].front().y);
}

TEST(GeneratedModels, ClockJointsMatchTheHandPivots) {
    tinygltf::Model m;
    std::string error;
    ASSERT_TRUE(loadModel("g_clock.glb", m, error));
    ASSERT_EQ(m.skins.size(), 1u);
    // Offsets relative to the parent joint, one row per joint. They are compared exactly, which
    // works because whole numbers like these are represented without rounding.
    const std::vector<std::vector<double>> expected = {{0, 0, 0}, {0, 0, 0}, {0, 132, 0}, {0, 153, 0}, {0, 153, 0}, {0, 153, 0}};
    ASSERT_EQ(m.skins[0].joints.size(), expected.size());
    for (std::size_t j = 0; j < expected.size(); ++j) {
        auto t = m.nodes[static_cast<std::size_t>(m.skins[0].joints[j])].translation;
        // A node at its parent's origin may omit its translation, which arrives as an empty vector
        // and has to count as zero.
        if (t.empty()) t = {0, 0, 0};
        EXPECT_EQ(t, expected[j]) << j;
    }
}

TEST(GeneratedModels, TheArmsWalkwayIsWrittenInItsJointsFrame) {
    tinygltf::Model m;
    std::string error;
    ASSERT_TRUE(loadModel("g_towerarms.glb", m, error));
    ASSERT_EQ(m.skins.size(), 1u);
    // The sum below reads joints 0 to 3, so four must exist.
    ASSERT_GE(m.skins[0].joints.size(), 4u);
    // Joint 3's model position: its chain's translations (identity bind rotations).
    glm::vec3 joint3(0.0f);
    // Adding the offsets gives joint 3's position only because joints 0 to 3 form one chain
    // without rotations. A joint inserted or moved to another branch would call for walking the
    // parents instead.
    for (std::size_t j = 0; j <= 3; ++j) {
        const auto& t = m.nodes[static_cast<std::size_t>(m.skins[0].joints[j])].translation;
        if (!t.empty()) joint3 += glm::vec3(t[0], t[1], t[2]);
    }
    const tinygltf::Mesh* walkway = findMesh(m, "towerarmspath_geom");
    ASSERT_NE(walkway, nullptr);
    const auto pos = readAccessor<glm::vec3>(m, walkway->primitives[0].attributes.at("POSITION"));
    ASSERT_FALSE(pos.empty());
    // The bounds start far outside the model and reversed, so the first vertex replaces both of
    // them.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const glm::vec3& p : pos) {
        // The mesh is stored relative to the joint, so its offset is added before measuring. Were
        // the joint at height 10800, for example, the stored vertices would need y = 62 to reach
        // 10862.
        lo = glm::min(lo, p + joint3);
        hi = glm::max(hi, p + joint3);
    }
    // Moved by the joint at rest it lies on the deck, from the capsule door back over the edge
    // of the lift's floor (which starts at 4060), so nobody stops in a gap.
    EXPECT_FLOAT_EQ(lo.y, 10862.0f);
    // Equal lower and upper heights mean the walkway is completely flat.
    EXPECT_FLOAT_EQ(hi.y, 10862.0f);
    EXPECT_FLOAT_EQ(lo.z, 200.0f);
    // Ends 15 units past the start of the lift's floor at 4060, which gives the overlap described
    // above.
    EXPECT_FLOAT_EQ(hi.z, 4075.0f);
    EXPECT_FLOAT_EQ(lo.x, -110.0f);
    // Together with the lower bound this makes the walkway 220 wide and centred on x = 0.
    EXPECT_FLOAT_EQ(hi.x, 110.0f);
}

}  // namespace
