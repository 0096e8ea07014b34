#pragma once

#include "platform/scene/EntityAttachment.h"

#include <cstdint>
#include <vector>

namespace wk {

class Entity;
class Geometry;

// A walk surface hung on an entity or one of its joints: triangles in that frame (which carries
// scale), with three flags, all set unless cleared: walkable (pass), first-encountered (the
// rest of the entity's surfaces can be skipped once this one answers) and active. An entity
// lists its surfaces in the order they were attached.
class PathSurface : public EntityAttachment {
public:
    PathSurface();
    // Consecutive (x, y, z) triples and consecutive index triples.
    PathSurface(std::vector<double> positions, std::vector<std::uint32_t> indices);
    // The triangles of the geometry's first sub-geometry (none when it has no parts).
    explicit PathSurface(const Geometry& geometry);

    std::vector<double> positions;
    std::vector<std::uint32_t> indices;
    bool pass = true;
    bool firstEncountered = true;
    bool active = true;

    std::size_t triangleCount() const { return indices.size() / 3; }
    // Corners of triangle i in the surface's frame; false when an index is out of range.
    bool triangle(std::size_t i, glm::dvec3& a, glm::dvec3& b, glm::dvec3& c) const;

    static const std::vector<EntityAttachment*>& surfacesOf(const Entity& entity);
};

}  // namespace wk
