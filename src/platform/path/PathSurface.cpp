/*
 * Holds a triangle mesh as flat position and index arrays, filed under the PathSurfaces attachment
 * list through the base class. Building from a Geometry copies its first part, and triangle()
 * reads the corners back.
 */
#include "platform/path/PathSurface.h"

#include "platform/scene/Entity.h"
#include "platform/scene/Geometry.h"

namespace wk {

PathSurface::PathSurface() : EntityAttachment(AttachmentList::PathSurfaces) {}

PathSurface::PathSurface(std::vector<double> p, std::vector<std::uint32_t> i)
    : EntityAttachment(AttachmentList::PathSurfaces), positions(std::move(p)), indices(std::move(i)) {}

PathSurface::PathSurface(const Geometry& geometry) : EntityAttachment(AttachmentList::PathSurfaces) {
    if (geometry.partCount() == 0) return;
    const SubGeometry& part = geometry.part(0);
    positions.reserve(part.positions.size() * 3);
    for (const glm::vec3& v : part.positions) {
        positions.push_back(v.x);
        positions.push_back(v.y);
        positions.push_back(v.z);
    }
    indices = part.indices;
}

// The index values are checked, not i, which must stay below triangleCount(). Nine positions make
// three vertices, so index 3 gives false; corners before the bad one have already been written by
// then.
bool PathSurface::triangle(std::size_t i, glm::dvec3& a, glm::dvec3& b, glm::dvec3& c) const {
    const std::size_t vertexCount = positions.size() / 3;
    glm::dvec3* corners[3] = {&a, &b, &c};
    for (std::size_t k = 0; k < 3; ++k) {
        const std::size_t v = indices[3 * i + k];
        if (v >= vertexCount) return false;
        *corners[k] = glm::dvec3(positions[3 * v], positions[3 * v + 1], positions[3 * v + 2]);
    }
    return true;
}

const std::vector<EntityAttachment*>& PathSurface::surfacesOf(const Entity& entity) {
    return entity.attachments(AttachmentList::PathSurfaces);
}

}  // namespace wk
