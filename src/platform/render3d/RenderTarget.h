#pragma once

#include <cstdint>

namespace wk {

// The off-screen surface a 3D view draws into: a colour texture the 2D compose samples, a 32-bit
// float depth buffer (reversed depth needs the float range), and with anti-aliasing a multisampled
// pair that is resolved into the texture when the texture is asked for after a draw (a view copied
// straight into the frame never needs it). Needs a current GL context.
class RenderTarget {
public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // (Re)creates the buffers when the size or sample count changed. samples <= 1 means none.
    void ensure(int width, int height, int samples);
    void release();

    // Binds the framebuffer to draw into and sets the viewport; the texture is stale until resolved.
    void bindForDrawing();
    // Copies the multisampled buffer into the texture when it changed since (no-op without
    // anti-aliasing). Keeps the framebuffer bindings.
    void resolve() const;
    // Reads the resolved texture as BGRA bytes, bottom row first; out must hold width*height*4.
    void readPixels(std::uint8_t* out) const;

    // The colour texture, resolved first.
    unsigned colourTexture() const;
    // The framebuffer drawn into: the multisampled one with anti-aliasing, else the texture's.
    unsigned drawFramebuffer() const { return samples_ > 0 ? msaaFbo_ : resolveFbo_; }
    // Whether drawFramebuffer() can be blitted into the default framebuffer (a multisampled
    // resolve needs matching formats, which drivers may refuse); tried when the buffers are made.
    bool copiesIntoFrame() const { return copiesIntoFrame_; }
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
    mutable bool resolved_ = true;
    bool copiesIntoFrame_ = false;
};

}  // namespace wk
