#pragma once

#include <cstdint>

namespace wk {

class Image;
class RenderTarget;

// A snapshot that does not stall the frame: copy() starts the read of a target into a
// pixel-pack buffer and sets a fence, and returns at once; read() at a later frame maps the
// buffer (waiting only if the GPU has still not finished) and copies it into an image.
// Without GL, copyNull() stands for the copy with a plain colour.
class PixelPackSnapshot {
public:
    PixelPackSnapshot() = default;
    ~PixelPackSnapshot();
    PixelPackSnapshot(const PixelPackSnapshot&) = delete;
    PixelPackSnapshot& operator=(const PixelPackSnapshot&) = delete;

    void copy(const RenderTarget& target);
    void copyNull(int width, int height, std::uint32_t rgb);
    // A copy was made and not read or dropped yet.
    bool pending() const { return pending_; }
    // Writes the copy into image (top-left, clipped to the smaller size, opaque); false when
    // there is none.
    bool read(Image& image);
    void drop();
    // Microseconds the last read() spent waiting on the fence and mapping.
    std::int64_t lastWaitMicros() const { return lastWaitMicros_; }
    // Frees the GL objects.
    void release();

private:
    unsigned buffer_ = 0;
    void* fence_ = nullptr;
    std::size_t capacity_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool pending_ = false;
    bool null_ = false;
    std::uint32_t nullColour_ = 0;
    std::int64_t lastWaitMicros_ = 0;
};

}  // namespace wk
