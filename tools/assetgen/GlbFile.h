#pragma once

#include "Geometry.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tinygltf {
class Model;
}

namespace wk::assetgen {

struct SkeletonDef {
    std::string name;                        // "skel_x"; empty for the joint nodes of a clip-only file
    std::vector<std::string> joints;         // joint-id order
    std::vector<int> parents;                // -1 for the root
    std::vector<glm::vec3> translations;     // parent-relative bind translations (identity rotations)
};

struct ClipDef {
    std::string name;
    bool loop = false;
    std::vector<int> timesMs;                          // key times, whole milliseconds
    std::vector<std::vector<glm::quat>> rotations;     // [key][joint]
    std::vector<std::vector<glm::vec3>> translations;  // [key][joint]
};

// Assembles one .glb model file. Conventions shared with the loader:
// - each geometry is one glTF mesh named like it, with one primitive;
// - a skeleton is a skin named "skel_x" whose joints are nodes named after the joints, listed in
//   joint-id order, with the bind pose's inverse matrices;
// - a clip is an animation with a rotation and a translation channel per joint, key times in
//   seconds (whole milliseconds / 1000) and extras {"loop": bool, "skeleton": name};
// - in a clip-only file the joint nodes are nodes 0..n-1 in joint-id order, without a skin;
// - no images, textures or materials are written.
class GlbFile {
public:
    GlbFile();
    ~GlbFile();

    // Returns the skeleton's index for skinned geometries and clips.
    int addSkeleton(const SkeletonDef& skeleton, bool withSkin = true);
    void addGeometry(const Geometry& geometry, int skeleton = -1);
    void addClip(const ClipDef& clip, int skeleton);

    std::vector<std::uint8_t> toBytes() const;

private:
    int addAccessor(const void* data, std::size_t bytes, int componentType, int type, std::size_t count, int target,
                    bool withMinMax = false, const std::vector<glm::vec3>* positions = nullptr);

    std::unique_ptr<tinygltf::Model> model_;
    std::vector<std::vector<int>> skeletonNodes_;  // per skeleton: node index of each joint
    std::vector<std::string> skeletonNames_;
    std::vector<int> skins_;                       // per skeleton: skin index or -1
};

}  // namespace wk::assetgen
