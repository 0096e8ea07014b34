#pragma once

#include "platform/render3d/FacingClusters.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace wk {

class SubGeometry;

// Vertex arrays of the sub-geometries a renderer draws, uploaded on first use and again when the
// sub-geometry's version or sizes change. Entries unused for a while are freed, so geometries the
// game dropped do not hold GPU memory (a part at a dropped one's address has another version).
// Dense parts drawn small also get coarser copies (made on first need, see ClusterSimplifier).
class GpuGeometryCache {
public:
    struct Arrays {
        unsigned vao = 0;
        unsigned buffer = 0;
        unsigned indexBuffer = 0;
        std::int32_t indexCount = 0;
        // The skinned programs' MeshShaders bits for these arrays: joints each vertex carries (1, 2
        // or 4, the most any vertex of the part weights) and unit weights; 0 unskinned.
        unsigned skinFeatures = 0;
        FacingClusters facing;  // empty: drawn whole
    };
    // A coarser copy: no vertex of it lies further than about cellSize from the part's surface,
    // and the surface moves by about error (model units).
    struct Detail : Arrays {
        float cellSize = 0.0f;
        float error = 0.0f;
    };
    struct Entry : Arrays {
        bool skinned = false;
        bool coarserMade = false;
        std::vector<Detail> coarser;  // finest first
        std::uint64_t version = 0;
        std::size_t vertexCount = 0;
        std::size_t sourceIndexCount = 0;
        std::uint64_t lastUsedFrame = 0;
    };

    GpuGeometryCache() = default;
    ~GpuGeometryCache();
    GpuGeometryCache(const GpuGeometryCache&) = delete;
    GpuGeometryCache& operator=(const GpuGeometryCache&) = delete;

    // The uploaded arrays of part (never null; an empty part gives indexCount 0).
    const Entry& get(const SubGeometry& part, std::uint64_t frame);
    // The coarsest copy of part (already got this frame) whose cells are at most maxCellSize and
    // whose error is at most maxError, or null when the part itself should be drawn.
    const Detail* coarser(const SubGeometry& part, float maxCellSize, float maxError);
    // Frees entries not used since frame - maxAge.
    void evict(std::uint64_t frame, std::uint64_t maxAge);
    void clear();
    std::size_t size() const { return entries_.size(); }

private:
    void upload(const SubGeometry& part, Entry& e);
    void makeCoarser(const SubGeometry& part, Entry& e);
    // Fills arrays with part's vertices and indices; returns whether it is skinned.
    bool fill(const SubGeometry& part, Arrays& arrays);
    // The part's joints and weights, only as many per vertex as it uses, into the scratch
    // arrays; returns that count (1, 2 or 4) and sets unitWeights.
    int packJoints(const SubGeometry& part, bool& unitWeights);
    static void destroy(Arrays& arrays);
    static void destroy(Entry& e);

    std::unordered_map<const SubGeometry*, Entry> entries_;
    std::vector<std::uint32_t> indexScratch_;
    std::vector<std::uint16_t> jointScratch_;
    std::vector<float> weightScratch_;
    FacingClusters::Scratch clusterScratch_;
};

}  // namespace wk
