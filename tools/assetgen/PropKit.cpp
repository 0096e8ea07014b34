/*
 * Turns finished geometry into named .glb entries on the caller's output list, and supplies the
 * flat path surfaces, placement matrices, box walls and UV scaling that the prop builders use.
 */
#include "PropKit.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace wk::assetgen::kit {

void writeModel(OutputFiles& out, const std::string& fileId, const std::vector<Geometry>& geometries) {
    GlbFile file;
    for (const Geometry& g : geometries) file.addGeometry(g);
    out.push_back({fileId + ".glb", file.toBytes()});
}

Geometry path(const std::string& name, const std::vector<Rect>& rects) {
    MeshBuilder mb;
    for (const Rect& r : rects) {
        // This corner order faces up only while x0 < x1 and z0 < z1; swapping one pair turns the
        // quad face down.
        mb.quad({r.x0, r.y, r.z0}, {r.x0, r.y, r.z1}, {r.x1, r.y, r.z1}, {r.x1, r.y, r.z0});
    }
    Geometry g = mb.build(name);
    g.uv0.clear();
    return g;
}

glm::mat4 place(const glm::vec3& at, float yawDeg, float pitchDeg, float rollDeg) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), at);
    // The rotation multiplied in last acts first: pitch, then yaw, then roll, then the move.
    m = glm::rotate(m, glm::radians(rollDeg), glm::vec3(0, 0, 1));
    m = glm::rotate(m, glm::radians(yawDeg), glm::vec3(0, 1, 0));
    m = glm::rotate(m, glm::radians(pitchDeg), glm::vec3(1, 0, 0));
    return m;
}

glm::mat4 alongSegment(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 z = glm::normalize(b - a);
    const glm::vec3 helper = std::fabs(z.y) < 0.95f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 x = glm::normalize(glm::cross(helper, z));
    const glm::vec3 y = glm::cross(z, x);
    glm::mat4 m(1.0f);
    m[0] = glm::vec4(x, 0);
    m[1] = glm::vec4(y, 0);
    m[2] = glm::vec4(z, 0);
    m[3] = glm::vec4((a + b) * 0.5f, 1);
    return m;
}

void wall(MeshBuilder& mb, float x0, float z0, float x1, float z1, float y0, float height, float t) {
    const float h = t * 0.5f;
    // The ends grow by h as well, so walls meeting at a corner overlap. A slanting segment would
    // fill its whole bounding box.
    mb.box({std::min(x0, x1) - h, y0, std::min(z0, z1) - h}, {std::max(x0, x1) + h, y0 + height, std::max(z0, z1) + h});
}

Geometry scaledUv(Geometry g, float su, float sv) {
    for (glm::vec2& uv : g.uv0) uv *= glm::vec2(su, sv);
    return g;
}

}  // namespace wk::assetgen::kit
