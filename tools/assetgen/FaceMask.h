#pragma once

#include "Geometry.h"

#include <glm/glm.hpp>

#include <array>

namespace wk::assetgen {

// The shared 62-vertex face mask. Vertex k plays the same role on every character (eyes, nose,
// mouth, cheeks, dimples, jaws and chin anchors); the layout is a planar front projection with
// u = 0.5 + x / F and v = (yMax - y) / F, symmetric about u = 0.5, the character's left at u < 0.5.
class FaceMask {
public:
    static constexpr int kVertexCount = 62;
    // UV of each of the 62 vertices (both UV sets).
    static const std::array<glm::vec2, kVertexCount>& layout();
    // Mean UV of each of the 11 key points' anchors, in key-point order.
    static std::array<glm::vec2, 11> keyPoints();
    // The face geometry in the head joint's space for hip height `hip`.
    static Geometry build(const std::string& name, float hip);
    // Head ellipsoid (in the head joint's space) that the face, hair and hood fit around.
    static glm::vec3 headCentre(float hip) { return glm::vec3(0, 0.09f, 0.01f) * hip; }
    static glm::vec3 headRadii(float hip) { return glm::vec3(0.105f, 0.125f, 0.11f) * hip; }
};

}  // namespace wk::assetgen
