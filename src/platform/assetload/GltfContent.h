#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace wk {

// What a .glb holds for the game, in plain arrays, before it becomes scene objects. Coordinates
// are taken as written: the generator writes the game's left-handed frame directly.
struct GltfPrimitiveData {
    std::vector<float> positions;  // xyz per vertex
    std::vector<float> normals;    // xyz, empty when absent
    std::vector<float> tangents;   // xyz (the handedness sign is dropped), empty when absent
    std::vector<float> uv0;        // uv, empty when absent
    std::vector<float> uv1;
    std::vector<std::uint32_t> joints;  // 4 per vertex, empty when not skinned
    std::vector<float> weights;         // 4 per vertex
    std::vector<std::uint32_t> indices;  // triangles, in the file's order

    std::size_t vertexCount() const { return positions.size() / 3; }
};

struct GltfGeometryData {
    std::string name;
    std::vector<GltfPrimitiveData> parts;
};

struct GltfJointData {
    std::string name;
    int parent = -1;  // index into the skeleton's joints, -1 for a root
    std::array<float, 16> inverseBind{};  // column-major
};

struct GltfSkeletonData {
    std::string name;
    std::vector<GltfJointData> joints;
};

struct GltfJointKey {
    std::array<float, 4> orientation{0, 0, 0, 1};  // x, y, z, w
    std::array<float, 3> translation{0, 0, 0};
};

struct GltfClipData {
    std::string name;
    bool looping = false;
    std::vector<std::vector<GltfJointKey>> frames;  // one full pose per key time
    std::vector<std::uint32_t> durations;           // ms to the next frame; the last is 0
};

struct GltfContent {
    std::vector<GltfGeometryData> geometries;
    std::vector<GltfSkeletonData> skeletons;
    std::vector<GltfClipData> clips;
};

}  // namespace wk
