/*
 * Reads a target's pixels back in two halves: copy() queues the transfer into a pixel-pack buffer
 * behind a fence, and a later read() waits on that fence, maps the buffer and flips the rows into
 * an image. copyNull() records just a size and a colour, which read() fills in without touching
 * GL. The halves meet in pending_, so a copy is read at most once.
 */
#include "platform/render3d/PixelPackSnapshot.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <epoxy/gl.h>

#include "platform/image/Image.h"
#include "platform/render3d/RenderTarget.h"

namespace wk {

PixelPackSnapshot::~PixelPackSnapshot() { release(); }

// The handles are zeroed so that a second call, such as the destructor's after an explicit one,
// deletes nothing. capacity_ goes with the buffer, or the next copy() would skip giving its new
// buffer storage.
void PixelPackSnapshot::release() {
    if (fence_) glDeleteSync(static_cast<GLsync>(fence_));
    fence_ = nullptr;
    if (buffer_) glDeleteBuffers(1, &buffer_);
    buffer_ = 0;
    capacity_ = 0;
    pending_ = false;
}

void PixelPackSnapshot::copy(const RenderTarget& target) {
    width_ = target.width();
    height_ = target.height();
    null_ = false;
    if (width_ <= 0 || height_ <= 0) return;
    const std::size_t bytes = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4;
    if (!buffer_) glGenBuffers(1, &buffer_);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer_);
    // Storage only grows: after a 100 x 50 target (20000 bytes), an 80 x 50 one (16000) reuses it.
    if (bytes > capacity_) {
        glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_READ);
        capacity_ = bytes;
    }
    // With a pack buffer bound, the read lands in the buffer and returns without waiting.
    target.readPixels(nullptr);
    // While a pack buffer is bound, glReadPixels takes its pointer as an offset into it, so later
    // plain reads need it unbound.
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    if (fence_) glDeleteSync(static_cast<GLsync>(fence_));
    // Set after the read, so it signals once the transfer is done; the flush hands both to the GPU
    // now.
    fence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
    pending_ = true;
}

void PixelPackSnapshot::copyNull(int width, int height, std::uint32_t rgb) {
    width_ = width;
    height_ = height;
    null_ = true;
    nullColour_ = 0xFF000000u | (rgb & 0xFFFFFFu);
    pending_ = true;
}

void PixelPackSnapshot::drop() { pending_ = false; }

bool PixelPackSnapshot::read(Image& image) {
    if (!pending_) return false;
    pending_ = false;
    const int w = std::min(image.width(), width_);
    const int h = std::min(image.height(), height_);
    // Still true: the copy was consumed, though no pixel overlaps the image.
    if (w <= 0 || h <= 0) return true;
    if (null_) {
        image.fillRect({0, 0, w, h}, nullColour_);
        lastWaitMicros_ = 0;
        return true;
    }
    const auto start = std::chrono::steady_clock::now();
    if (fence_) {
        glClientWaitSync(static_cast<GLsync>(fence_), GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64{1000000000});
        glDeleteSync(static_cast<GLsync>(fence_));
        fence_ = nullptr;
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer_);
    const std::size_t bytes = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4;
    const auto* data =
        static_cast<const std::uint8_t*>(glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, static_cast<GLsizeiptr>(bytes),
                                                          GL_MAP_READ_BIT));
    lastWaitMicros_ =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
    if (data) {
        std::uint32_t* out = image.mutablePixels();
        // With height_ 4, image row 0 comes from buffer row 3. The strides differ when the widths
        // do.
        for (int y = 0; y < h; ++y) {
            // GL rows run bottom-up; BGRA bytes read as 0xAARRGGBB words on little-endian hosts.
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                data + static_cast<std::size_t>(height_ - 1 - y) * static_cast<std::size_t>(width_) * 4);
            std::uint32_t* dst = out + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width());
            for (int x = 0; x < w; ++x) dst[x] = row[x] | 0xFF000000u;
        }
        glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    image.markChanged();
    return true;
}

}  // namespace wk
