/*
 * Owns the framebuffers a view is drawn into and hands out their colour as a texture or as bytes.
 * ensure() builds them, bindForDrawing() directs drawing to them, and colourTexture() and
 * readPixels() go through resolve(), which blits the multisampled buffer into the texture.
 * resolved_ ties these together: a multisampled bind clears it and the next resolve sets it, so
 * repeated requests after one draw cost a single blit.
 */
#include "platform/render3d/RenderTarget.h"

#include "platform/core/PlatformError.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace wk {

namespace {
// Checks whichever framebuffer is bound for drawing, so call it while the new one is still bound.
// The status is printed in decimal: 36054 is 0x8CD6, an incomplete attachment.
void checkComplete(const char* what) {
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        throw PlatformError(std::string("3D view framebuffer incomplete (") + what + "): " + std::to_string(status));
}
}  // namespace

RenderTarget::~RenderTarget() { release(); }

// Zeroing resolveFbo_ makes valid() false, so the next ensure() builds anew even for the same
// size.
void RenderTarget::release() {
    if (msaaFbo_) glDeleteFramebuffers(1, &msaaFbo_);
    if (resolveFbo_) glDeleteFramebuffers(1, &resolveFbo_);
    const GLuint rbs[] = {msaaColour_, msaaDepth_, resolveDepth_};
    for (GLuint rb : rbs)
        if (rb) glDeleteRenderbuffers(1, &rb);
    if (colourTexture_) glDeleteTextures(1, &colourTexture_);
    msaaFbo_ = resolveFbo_ = msaaColour_ = msaaDepth_ = resolveDepth_ = colourTexture_ = 0;
    width_ = height_ = samples_ = 0;
    resolved_ = true;
    copiesIntoFrame_ = false;
}

void RenderTarget::ensure(int width, int height, int samples) {
    // An empty view still gets one pixel, since a zero-sized attachment makes a framebuffer
    // incomplete. Sample counts of 0 and 1 both become 0, so switching between them rebuilds
    // nothing: ensure(0, 300, 1) gives 1 x 300 without multisampling.
    width = std::max(width, 1);
    height = std::max(height, 1);
    samples = samples > 1 ? samples : 0;
    if (valid() && width == width_ && height == height_ && samples == samples_) return;
    release();
    width_ = width;
    height_ = height;
    samples_ = samples;

    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);

    glGenTextures(1, &colourTexture_);
    glBindTexture(GL_TEXTURE_2D, colourTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // GL's default minifying filter expects mipmaps; with level 0 alone the texture would be
    // incomplete when sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    glGenFramebuffers(1, &resolveFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colourTexture_, 0);
    // Depth is attached here only when drawing goes straight into the texture; with multisampling
    // this framebuffer just receives resolved colour.
    if (samples_ == 0) {
        glGenRenderbuffers(1, &resolveDepth_);
        glBindRenderbuffer(GL_RENDERBUFFER, resolveDepth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT32F, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, resolveDepth_);
    }
    checkComplete("colour");

    if (samples_ > 0) {
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        samples_ = std::min(samples_, std::max(maxSamples, 1));
        glGenFramebuffers(1, &msaaFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
        glGenRenderbuffers(1, &msaaColour_);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaColour_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColour_);
        // Depth takes the same sample count as colour, or the framebuffer would be incomplete.
        glGenRenderbuffers(1, &msaaDepth_);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH_COMPONENT32F, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth_);
        checkComplete("multisampled");
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    resolved_ = true;

    // One pixel into the default framebuffer shows whether the copy works; the frame covers it.
    while (glGetError() != GL_NO_ERROR) {
    }
    GLint previousRead = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFramebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, 1, 1, 0, 0, 1, 1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Earlier errors were drained above, so an error here comes from the trial copy.
    copiesIntoFrame_ = glGetError() == GL_NO_ERROR;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousRead));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previous));
}

// The texture is marked stale at the bind, not at each draw: drawing on after a resolve without
// binding again would leave the texture out of date.
void RenderTarget::bindForDrawing() {
    glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer());
    glViewport(0, 0, width_, height_);
    resolved_ = samples_ == 0;
}

void RenderTarget::resolve() const {
    if (resolved_) return;
    resolved_ = true;
    GLint read = 0, draw = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
    // Both rectangles have the same size, as a blit from a multisampled buffer requires. An
    // enabled scissor test would clip it.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw));
}

unsigned RenderTarget::colourTexture() const {
    if (valid()) resolve();
    return colourTexture_;
}

// With a pixel-pack buffer bound, out is an offset into it, which is why PixelPackSnapshot::copy()
// passes null. The texture's framebuffer stays bound for reading afterwards.
void RenderTarget::readPixels(std::uint8_t* out) const {
    resolve();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
    // Keeps rows tightly packed whatever was set before: at width 3 a row is 12 bytes, which an
    // alignment of 8 would pad to 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_BGRA, GL_UNSIGNED_BYTE, out);
}

}  // namespace wk
