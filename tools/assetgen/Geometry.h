#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace wk::assetgen {

// One named geometry of a model file: a single primitive with its vertex streams.
struct Geometry {
    std::string name;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uv0;
    std::vector<glm::vec2> uv1;  // only face geometries carry a second set
    std::vector<glm::u16vec4> joints;
    std::vector<glm::vec4> weights;
    std::vector<std::uint32_t> indices;

    bool skinned() const { return !joints.empty(); }
};

}  // namespace wk::assetgen
