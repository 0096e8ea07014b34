#pragma once

#include <cstdint>

namespace wk {

// The off-screen surface a 3D view draws into: a colour texture the 2D compose samples, a 32-bit
// float depth buffer (reversed depth needs the float range), and with anti-aliasing a multisampled
// pair that is resolved into the texture after every frame. Needs a current GL context.
class RenderTarget {
public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // (Re)creates the buffers when the size or sample count changed. samples <= 1 means none.
    void ensure(int width, int height, int samples);
    void release();

    // Binds the framebuffer to draw into and sets the viewport.
    void bindForDrawing() const;
    // Copies the multisampled buffer into the texture (no-op without anti-aliasing).
    void resolve() const;
    // Reads the resolved texture as BGRA bytes, bottom row first; out must hold width*height*4.
    void readPixels(std::uint8_t* out) const;

    unsigned colourTexture() const { return colourTexture_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int samples() const { return samples_; }
    bool valid() const { return resolveFbo_ != 0; }

private:
    int width_ = 0;
    int height_ = 0;
    int samples_ = 0;
    unsigned colourTexture_ = 0;
    unsigned resolveFbo_ = 0;
    unsigned resolveDepth_ = 0;  // depth for drawing straight into the texture (no MSAA)
    unsigned msaaFbo_ = 0;
    unsigned msaaColour_ = 0;
    unsigned msaaDepth_ = 0;
};

}  // namespace wk
