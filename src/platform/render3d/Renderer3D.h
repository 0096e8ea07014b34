#pragma once

#include "platform/render3d/GpuGeometryCache.h"
#include "platform/render3d/GpuTextureCache.h"
#include "platform/render3d/JointPalettes.h"
#include "platform/render3d/OcclusionQueries.h"
#include "platform/render3d/PixelPackSnapshot.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace wk {

class Camera;
class DrawCollector;
class MeshProgram;
class Image;
class Mesh;
class LightSet;
class RenderTarget;
class Scene;
struct Material;
struct MaterialSetting;

// Draws a scene through a camera into a render target with OpenGL 3.3 core.
// - Camera-relative: every model-view matrix is formed in double precision and only then made
//   float, so coordinates of several hundred thousand units keep their precision.
// - Reversed depth: clip control zero-to-one, float depth cleared to 0, GL_GREATER.
// - Front faces wind clockwise seen from the front (left-handed frame).
// - Order: opaque parts, then blended parts back to front, then parts whose depth test always
//   passes (no test, no write), back to front.
// Needs a current GL context; GL objects are made on first use and freed by release().
class Renderer3D {
public:
    Renderer3D();
    ~Renderer3D();
    Renderer3D(const Renderer3D&) = delete;
    Renderer3D& operator=(const Renderer3D&) = delete;

    // One pending snapshot: the next render copies the view into image (top-left, clipped to
    // the smaller size, opaque). A new request replaces the pending one. The image must live
    // until that render or cancelSnapshot().
    void queueSnapshot(Image& image) { snapshot_ = &image; }
    void cancelSnapshot() { snapshot_ = nullptr; }
    // Withdraws the pending request only when it names image (which is about to go).
    void cancelSnapshot(const Image& image) {
        if (snapshot_ == &image) snapshot_ = nullptr;
    }
    bool snapshotPendingFor(const Image& image) const { return snapshot_ == &image; }

    // A snapshot that does not wait on the GPU: the next render starts copying the view into a
    // pixel-pack buffer, and a later packedSnapshot().read() takes it out.
    void queuePackedSnapshot() { packRequested_ = true; }
    void cancelPackedSnapshot() {
        packRequested_ = false;
        pack_.drop();
    }
    bool packedSnapshotQueued() const { return packRequested_; }
    PixelPackSnapshot& packedSnapshot() { return pack_; }
    bool snapshotPending() const { return snapshot_ != nullptr; }

    // Renders and resolves the frame. backgroundColour is 0xRRGGBB.
    void render(Scene& scene, const Camera& camera, RenderTarget& target, std::uint32_t backgroundColour);
    // The frame without GL: a pending snapshot is filled with the background colour.
    void renderNull(int width, int height, std::uint32_t backgroundColour);

    // Dense parts covering few pixels are drawn from coarser copies of their geometry whose
    // surface moves by under half a pixel on screen (on unless turned off).
    void setLevelOfDetail(bool on) { levelOfDetail_ = on; }
    // Groups of triangles that all face away from the camera are left out of a draw before the
    // driver sees them (the picture is the same: GL would cull them; on unless turned off).
    void setFacingCulling(bool on) { facingCulling_ = on; }
    // Into a multisampled target, a terrain hidden in the frames before is drawn only when a
    // depth-only copy of it shows (on by default; the picture is the same either way).
    void setOcclusionTests(bool on) { occlusionTests_ = on; }

    // How textures blend between mip levels. Automatic: from the nearest level on a software
    // rasterizer, where the second level's lookups are a large part of each fragment's cost and
    // the seam between levels is hard to see; between the two nearest elsewhere.
    enum class MipFilter { Automatic, Nearest, Linear };
    void setMipFilter(MipFilter filter);
    // The filter the samplers use (Automatic until the first render decides).
    MipFilter mipFilterInUse() const { return mipFilterInUse_; }

    // Frees every GL object (the renderer stays usable and re-creates them on demand).
    void release();

    // What the last render drew (for tests and benchmarks).
    struct Stats {
        int opaque = 0;
        int blended = 0;
        int onTop = 0;
        int skinned = 0;
        std::int64_t triangles = 0;
    };
    const Stats& lastStats() const { return stats_; }

private:
    enum class Pass { Opaque, Blended, OnTop };
    struct DrawItem {
        const Mesh* mesh = nullptr;
        std::size_t part = 0;
        const Material* material = nullptr;
        const MaterialSetting* setting = nullptr;
        glm::mat4 modelView{1.0f};
        double depth = 0.0;     // camera-space z of the bounds centre
        double farthest = 0.0;  // camera-space z the bounds reach back to
        bool aroundCamera = false;
        float pixelSize = 0.0f;  // model units a pixel spans at the nearest point; 0: full detail
        Pass pass = Pass::Opaque;
        unsigned features = 0;
        std::uint32_t order = 0;  // collection order, the last tie-breaker
    };

    MeshProgram& program(unsigned features);
    void collect(Scene& scene, const Camera& camera, int width, int height);
    void drawItem(const DrawItem& item, const glm::dmat4& view, const glm::mat4& projection);
    // The arrays an item is drawn from (a coarser copy when it is small on screen); null when empty.
    const GpuGeometryCache::Arrays* arraysOf(const DrawItem& item, bool& skinned);
    bool occlusionTested(const DrawItem& item) const;
    // Depth-only copy of item, counted by query: no colour, no depth written.
    void drawStandIn(const DrawItem& item, OcclusionQueries::Entry& e, const glm::mat4& projection);
    void takeSnapshot(const RenderTarget& target);
    void makeSamplers();
    // Draws arrays' triangles, less the groups facing away when culled and the tiles outside the
    // view of projection when given; returns the indices drawn.
    std::int64_t drawTriangles(const GpuGeometryCache::Arrays& arrays, const glm::mat4& modelView,
                               const glm::mat4* projection, bool culled);

    std::map<unsigned, std::unique_ptr<MeshProgram>> programs_;
    GpuGeometryCache geometries_;
    GpuTextureCache textures_;
    std::unique_ptr<DrawCollector> collector_;
    std::vector<DrawItem> items_;
    std::vector<std::uint8_t> readback_;
    JointPalettes palettes_;
    // clamp/repeat x plain/mipmapped, then the blend map's (clamped, mip levels up to
    // TerrainSplat::kBlendMaxLevel)
    unsigned samplers_[5] = {0, 0, 0, 0, 0};
    Image* snapshot_ = nullptr;
    PixelPackSnapshot pack_;
    bool packRequested_ = false;
    bool levelOfDetail_ = true;
    MipFilter mipFilter_ = MipFilter::Automatic;
    MipFilter mipFilterInUse_ = MipFilter::Automatic;
    bool facingCulling_ = true;
    bool occlusionTests_ = true;
    OcclusionQueries occlusion_;
    // Index ranges of the current draw, kept between draws.
    std::vector<std::uint32_t> rangeFirsts_;
    std::vector<std::uint32_t> rangeCounts_;
    std::vector<std::int32_t> drawCounts_;
    std::vector<const void*> drawOffsets_;
    std::uint64_t frame_ = 0;
    Stats stats_;
    // What the draw before left in use, so a run of parts of one program and one light set sends
    // the projection and the lights once; cleared at each render and by a stand-in.
    const MeshProgram* lastProgram_ = nullptr;
    const LightSet* lastLights_ = nullptr;
};

}  // namespace wk
