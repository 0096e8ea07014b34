/*
 * Keeps the GL vertex arrays and buffers of each sub-geometry, keyed by its address, and uploads
 * them again when the source changes. get() comes first for a part: it creates the entry,
 * refreshes stale data and stamps the frame that evict() measures age from. coarser() then picks
 * among simplified copies, made on the first request after an upload. The full part and its copies
 * go through the same fill(), which packs the attributes into one buffer and shares scratch
 * vectors between calls. Uploading and freeing both need the GL context current.
 */
#include "platform/render3d/GpuGeometryCache.h"

#include "platform/render3d/ClusterSimplifier.h"
#include "platform/render3d/MeshShaders.h"
#include "platform/scene/Geometry.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace wk {

namespace {

template <class T>
std::size_t bytesOf(const std::vector<T>& v) {
    return v.size() * sizeof(T);
}

}  // namespace

GpuGeometryCache::~GpuGeometryCache() { clear(); }

void GpuGeometryCache::destroy(Arrays& a) {
    if (a.vao) glDeleteVertexArrays(1, &a.vao);
    if (a.buffer) glDeleteBuffers(1, &a.buffer);
    if (a.indexBuffer) glDeleteBuffers(1, &a.indexBuffer);
    // A zero vao tells fill() to generate new names, so destroyed arrays can be filled again and a
    // second destroy() does nothing.
    a.vao = a.buffer = a.indexBuffer = 0;
    a.indexCount = 0;
    a.facing.clear();
}

void GpuGeometryCache::destroy(Entry& e) {
    // The cast picks the Arrays overload; without it this would call itself forever.
    destroy(static_cast<Arrays&>(e));
    for (Detail& d : e.coarser) destroy(d);
    e.coarser.clear();
    e.coarserMade = false;
}

void GpuGeometryCache::clear() {
    for (auto& [part, e] : entries_) destroy(e);
    entries_.clear();
}

void GpuGeometryCache::evict(std::uint64_t frame, std::uint64_t maxAge) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // The subtraction is unsigned, so frame must not run behind lastUsedFrame, or the age
        // wraps to a huge value. With maxAge 60, an entry last used in frame 100 stays in frame
        // 160 and goes in frame 161.
        if (frame - it->second.lastUsedFrame > maxAge) {
            destroy(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

const GpuGeometryCache::Entry& GpuGeometryCache::get(const SubGeometry& part, std::uint64_t frame) {
    Entry& e = entries_[&part];
    // A new entry has no vao and so uploads here. An edit that keeps both counts is noticed only
    // through version().
    if (e.vao == 0 || e.version != part.version() || e.vertexCount != part.vertexCount() ||
        e.sourceIndexCount != part.indices.size())
        upload(part, e);
    e.lastUsedFrame = frame;
    return e;
}

// Null until get() has made the entry. Staleness is not checked here, so get() has to see a
// changed part first; its upload drops the old copies, and pointers returned earlier with them.
const GpuGeometryCache::Detail* GpuGeometryCache::coarser(const SubGeometry& part, float maxCellSize, float maxError) {
    const auto it = entries_.find(&part);
    if (it == entries_.end() || part.triangleCount() < ClusterSimplifier::kMinTriangles) return nullptr;
    Entry& e = it->second;
    if (!e.coarserMade) makeCoarser(part, e);
    // Copies are stored finest first, so walking backwards finds the coarsest that meets both
    // limits. With cells of 2, 4 and 8 and a maxCellSize of 5, the copy of 4 is tried first, then
    // that of 2.
    for (auto d = e.coarser.rbegin(); d != e.coarser.rend(); ++d)
        if (d->cellSize <= maxCellSize && d->error <= maxError) return &*d;
    return nullptr;
}

void GpuGeometryCache::makeCoarser(const SubGeometry& part, Entry& e) {
    // Set before any return, so a part that yields no useful copy is not simplified again on every
    // call.
    e.coarserMade = true;
    const glm::vec3 size = part.boundsMax() - part.boundsMin();
    const float extent = std::max({size.x, size.y, size.z});
    if (!(extent > 0.0f)) return;
    std::size_t triangles = part.triangleCount();
    // Each copy halves the cells; one that keeps most of the previous one's triangles is dropped.
    for (const float across : {32.0f, 16.0f, 8.0f}) {
        float error = 0.0f;
        const std::unique_ptr<SubGeometry> copy = ClusterSimplifier::simplify(part, extent / across, &error);
        // Measured against the last copy kept, or the part itself at first: from 1000 triangles a
        // copy of 750 stays and one of 751 is dropped.
        if (!copy || copy->triangleCount() * 4 > triangles * 3) continue;
        triangles = copy->triangleCount();
        Detail d;
        d.cellSize = extent / across;
        d.error = error;
        fill(*copy, d);
        e.coarser.push_back(d);
    }
}

void GpuGeometryCache::upload(const SubGeometry& part, Entry& e) {
    // The copies were made from the old data. Their GL objects are freed one by one, as clearing
    // the list alone would leak them.
    for (Detail& d : e.coarser) destroy(d);
    e.coarser.clear();
    e.coarserMade = false;
    e.version = part.version();
    e.vertexCount = part.vertexCount();
    e.sourceIndexCount = part.indices.size();
    e.skinned = fill(part, e);
}

bool GpuGeometryCache::fill(const SubGeometry& part, Arrays& e) {
    if (e.vao == 0) {
        glGenVertexArrays(1, &e.vao);
        glGenBuffers(1, &e.buffer);
        glGenBuffers(1, &e.indexBuffer);
    }
    const std::size_t n = part.vertexCount();

    // Attributes shorter than the positions are treated as absent: a constant stands in.
    const bool hasNormals = part.normals.size() == n;
    const bool hasTangents = part.tangents.size() == n;
    const bool hasUv0 = part.uv0.size() == n;
    const bool hasUv1 = part.uv1.size() == n;
    // Without n > 0, a part with no vertices would count as skinned, since its empty arrays match
    // in size.
    const bool skinned = n > 0 && part.jointIndices.size() == n && part.jointWeights.size() == n;

    // Arrays lie one after another and absent ones take no room: 100 vertices with normals and uv0
    // put the normals at 1200 and uv0 at 2400, in 3200 bytes.
    std::size_t size = bytesOf(part.positions);
    const std::size_t normalsAt = size;
    if (hasNormals) size += bytesOf(part.normals);
    const std::size_t tangentsAt = size;
    if (hasTangents) size += bytesOf(part.tangents);
    const std::size_t uv0At = size;
    if (hasUv0) size += bytesOf(part.uv0);
    const std::size_t uv1At = size;
    if (hasUv1) size += bytesOf(part.uv1);
    bool unitWeights = false;
    // Has to run before the offsets below, which are taken from the sizes of the scratch vectors
    // it fills.
    const int joints = skinned ? packJoints(part, unitWeights) : 0;
    const std::size_t jointsAt = size;
    // Rounded up to four bytes to keep the float weights aligned: three vertices with one 16-bit
    // joint each take 6 bytes, so the weights start 8 further on.
    const std::size_t weightsAt = jointsAt + ((bytesOf(jointScratch_) + 3) & ~std::size_t{3});
    if (skinned) size = weightsAt + bytesOf(weightScratch_);

    glBindVertexArray(e.vao);
    glBindBuffer(GL_ARRAY_BUFFER, e.buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(size), nullptr, GL_STATIC_DRAW);
    const auto put = [](std::size_t at, const auto& v) {
        if (!v.empty()) glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(at), static_cast<GLsizeiptr>(bytesOf(v)), v.data());
    };
    const auto offset = [](std::size_t at) { return reinterpret_cast<const void*>(at); };
    put(0, part.positions);
    if (hasNormals) put(normalsAt, part.normals);
    if (hasTangents) put(tangentsAt, part.tangents);
    if (hasUv0) put(uv0At, part.uv0);
    if (hasUv1) put(uv1At, part.uv1);
    if (skinned) {
        put(jointsAt, jointScratch_);
        put(weightsAt, weightScratch_);
    }

    const auto floatAttribute = [&](GLuint location, bool present, GLint components, std::size_t at,
                                    float x, float y, float z) {
        if (present) {
            glEnableVertexAttribArray(location);
            glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, 0, offset(at));
        } else {
            // A reused vertex array may still have this attribute enabled from an earlier upload.
            // The constant is context state, not part of the vertex array, so it holds for later
            // draws until something sets that location again.
            glDisableVertexAttribArray(location);
            glVertexAttrib4f(location, x, y, z, 0.0f);
        }
    };
    floatAttribute(MeshShaders::kPosition, true, 3, 0, 0, 0, 0);
    floatAttribute(MeshShaders::kNormal, hasNormals, 3, normalsAt, 0, 0, -1);
    floatAttribute(MeshShaders::kTangent, hasTangents, 3, tangentsAt, 1, 0, 0);
    floatAttribute(MeshShaders::kUv0, hasUv0, 2, uv0At, 0, 0, 0);
    floatAttribute(MeshShaders::kUv1, hasUv1, 2, uv1At, 0, 0, 0);
    if (skinned) {
        glEnableVertexAttribArray(MeshShaders::kJoints);
        // The integer form keeps the row numbers as integers for the shader; glVertexAttribPointer
        // would turn them into floats.
        glVertexAttribIPointer(MeshShaders::kJoints, joints, GL_UNSIGNED_SHORT, 0, offset(jointsAt));
        glEnableVertexAttribArray(MeshShaders::kWeights);
        glVertexAttribPointer(MeshShaders::kWeights, joints, GL_FLOAT, GL_FALSE, 0, offset(weightsAt));
    } else {
        glDisableVertexAttribArray(MeshShaders::kJoints);
        glDisableVertexAttribArray(MeshShaders::kWeights);
    }

    // Indices that point past the vertices are dropped rather than read out of bounds.
    // Kept between uploads: a part the game reshapes every frame uploads without allocating.
    std::vector<std::uint32_t>& indices = indexScratch_;
    indices.clear();
    indices.reserve(part.indices.size());
    // An incomplete triangle at the end is left out: seven indices give two triangles.
    for (std::size_t t = 0; t + 2 < part.indices.size(); t += 3) {
        const std::uint32_t a = part.indices[t], b = part.indices[t + 1], c = part.indices[t + 2];
        if (a < n && b < n && c < n) indices.insert(indices.end(), {a, b, c});
    }
    // A pose moves the facings, so skinned parts are drawn whole.
    if (skinned)
        e.facing.clear();
    else
        e.facing.build(part.positions, indices, clusterScratch_);
    // The vertex array records this binding, so it must still be bound here. The upload follows
    // build(), which may reorder the indices.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytesOf(indices)), indices.data(), GL_STATIC_DRAW);
    // May be less than the source count once bad triangles are dropped, which is why get()
    // compares sourceIndexCount instead.
    e.indexCount = static_cast<std::int32_t>(indices.size());
    glBindVertexArray(0);
    e.skinFeatures = joints > 0 ? MeshShaders::jointCountFeature(joints) | (unitWeights ? MeshShaders::kUnitWeights : 0u) : 0u;
    return skinned;
}

// Fills the joint and weight scratch with 1, 2 or 4 slots per vertex and returns that number, the
// same for the whole part.
int GpuGeometryCache::packJoints(const SubGeometry& part, bool& unitWeights) {
    // Trailing joints no vertex weights are left out: each one dropped saves a vertex three row
    // fetches and their blend.
    int used = 1;
    unitWeights = true;
    for (const glm::vec4& w : part.jointWeights) {
        // Searches down only to the widest use so far, so used never shrinks. One vertex with a
        // weight in its third slot raises it to 3, which is then rounded up to 4.
        for (int c = 3; c >= used; --c)
            if (w[c] != 0.0f) {
                used = c + 1;
                break;
            }
        // Summed as the shader sums them (the zeros past the used ones add nothing).
        const float total = w.x + w.y + w.z + w.w;
        // One vertex whose sum is neither exactly 1 nor 0 clears the flag for the whole part.
        unitWeights = unitWeights && (total == 1.0f || total == 0.0f);
    }
    // A single joint's rows are taken as they are: exact only for weights of 1.
    if (used == 1 && !unitWeights) used = 2;
    const int joints = used <= 2 ? used : 4;
    const auto k = static_cast<std::size_t>(joints);
    jointScratch_.resize(part.jointIndices.size() * k);
    weightScratch_.resize(part.jointWeights.size() * k);
    for (std::size_t i = 0; i < part.jointIndices.size(); ++i)
        for (std::size_t c = 0; c < k; ++c) {
            // The first of the joint's rows, an index past the palette's capacity held at its last joint.
            const int joint = std::min<int>(part.jointIndices[i][static_cast<int>(c)], MeshShaders::kMaxJoints - 1);
            // Holds a row number, not a joint number: with three rows to a joint, joint 5 becomes
            // 15. The last joint's row has to fit in 16 bits.
            jointScratch_[i * k + c] = static_cast<std::uint16_t>(joint * MeshShaders::kJointRows);
            weightScratch_[i * k + c] = part.jointWeights[i][static_cast<int>(c)];
        }
    return joints;
}

}  // namespace wk
