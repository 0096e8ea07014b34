#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/display/DrawList.h"

namespace wk {

class GlProgram;

class Image;

// Draws a DrawList with OpenGL 3.3 core into the bound framebuffer, one stage pixel per
// framebuffer pixel, y down. Images are uploaded premultiplied and uploaded again when their
// version changes; textures of images not drawn for a while are released. Blending is
// premultiplied "over" (or additive); framebuffer copies are blitted. Needs a current GL context for its whole life.
class GlRenderer2D {
public:
    GlRenderer2D();  // throws PlatformError when the shaders do not build
    ~GlRenderer2D();
    GlRenderer2D(const GlRenderer2D&) = delete;
    GlRenderer2D& operator=(const GlRenderer2D&) = delete;

    // Clears the viewport to rgb (opaque).
    void clear(int width, int height, std::uint32_t rgb);
    void render(const DrawList& list, int width, int height);

    // The bound framebuffer's pixels as an opaque image (top row first).
    static std::unique_ptr<Image> readPixels(int width, int height);

    std::size_t cachedTextures() const { return textures_.size(); }
    std::uint64_t uploads() const { return uploads_; }
    // glDrawElements calls made so far (framebuffer copies not counted).
    std::uint64_t drawCalls() const { return drawCalls_; }

private:
    struct Texture {
        unsigned name = 0;
        std::uint64_t version = 0;
        int width = 0;
        int height = 0;
        std::uint64_t lastFrame = 0;
    };
    // One draw call: a run of batches with contiguous indices, or a framebuffer copy.
    static constexpr std::size_t kNoCopy = static_cast<std::size_t>(-1);
    struct Draw {
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;
        unsigned texture = 0;
        bool flipY = false;
        bool smoothing = false;
        DrawBlend blend = DrawBlend::Normal;
        std::size_t copyOf = kNoCopy;  // the batch copied
    };
    // Fills draws_ and textured_ from the list, uploading its images.
    void planDraws(const DrawList& list);
    unsigned textureFor(const Image& image);
    void evictUnused();
    void copyFramebuffer(const DrawList& list, const DrawBatch& batch, int height);

    std::unique_ptr<GlProgram> program_;
    unsigned vao_ = 0;
    unsigned vbo_ = 0;
    unsigned ibo_ = 0;
    unsigned texturedVbo_ = 0;  // one byte a vertex: 255 where it samples the texture
    unsigned samplers_[2] = {0, 0};  // nearest, linear
    int uViewport_ = -1;
    int uFlipY_ = -1;
    std::size_t vboBytes_ = 0;
    std::size_t iboBytes_ = 0;
    std::size_t texturedBytes_ = 0;
    std::unordered_map<const Image*, Texture> textures_;
    std::uint64_t frame_ = 0;
    std::uint64_t uploads_ = 0;
    std::uint64_t drawCalls_ = 0;
    std::vector<Draw> draws_;
    std::vector<std::uint8_t> textured_;
    std::vector<std::uint32_t> scratch_;
};

}  // namespace wk
