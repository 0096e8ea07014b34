#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace wk {
class Bytes;
class Image;
class JpegEncoder;
}  // namespace wk

// Writes a Motion-JPEG RIFF AVI in memory while frames arrive: a fixed 2048-byte header at
// creation, one JPEG chunk per frame, and at finish() the frame index and the header fields
// that depend on the frame count. The last frames can be taken back before finishing.
class AVIEncoder {
public:
    static constexpr std::uint32_t kHeaderSize = 2048;
    // Where the "movi" list type stands; index offsets count from here.
    static constexpr std::uint32_t kMoviTypeOffset = 2044;
    // The size field of the first frame chunk.
    static constexpr std::uint32_t kFirstFrameSizeOffset = 2052;

    AVIEncoder(std::uint32_t width, std::uint32_t height, std::uint32_t dwScale, std::uint32_t dwRate,
               std::uint32_t quality);
    ~AVIEncoder();

    AVIEncoder(const AVIEncoder&) = delete;
    AVIEncoder& operator=(const AVIEncoder&) = delete;

    // Encodes the bitmap as the next frame, scaled with smoothing to the file's size when its
    // size differs. Does nothing once finished.
    void addFrame(const wk::Image& bitmap);
    // Takes back the last frame; does nothing without a frame or once finished.
    void deleteLastFrame();
    // Appends the index and patches the header; only the first call does anything.
    void finish();
    // Clears the file (when still attached), the frame buffer and the index, and frees the
    // scratch bitmap.
    void dispose();

    // The file. Setting null detaches it, so dispose() leaves it intact for whoever took it.
    const std::shared_ptr<wk::Bytes>& bytes() const { return bytes_; }
    void setBytes(std::shared_ptr<wk::Bytes> bytes) { bytes_ = std::move(bytes); }

    std::uint32_t width() const { return width_; }
    std::uint32_t height() const { return height_; }
    std::uint32_t totalFrames() const { return totalFrames_; }
    std::uint32_t totalHeaderSize() const { return totalHeaderSize_; }
    std::uint32_t totalDataSize() const { return totalDataSize_; }
    std::uint32_t totalFooterSize() const { return totalFooterSize_; }
    bool bFinished() const { return finished_; }

    // One destination column or row of the smoothed scale: its two source neighbours and the
    // weight of the second in 1/256.
    struct ScaleTap {
        int a;
        int b;
        std::uint32_t w;
    };

private:
    void writeHeader();

    std::uint32_t width_;
    std::uint32_t height_;
    std::uint32_t dwScale_;
    std::uint32_t dwRate_;
    std::uint32_t quality_;
    std::uint32_t totalFrames_ = 0;
    std::uint32_t totalHeaderSize_ = 0;
    std::uint32_t totalDataSize_ = 0;
    std::uint32_t totalFooterSize_ = 0;
    bool finished_ = false;
    std::vector<std::uint8_t> idx1_;
    std::shared_ptr<wk::Bytes> bytes_;
    std::unique_ptr<wk::Image> scratch_;
    std::unique_ptr<wk::JpegEncoder> jpeg_;
    std::vector<std::uint8_t> frame_;
    // Sampling tables of the scale, reused from frame to frame.
    std::vector<ScaleTap> xTaps_;
    std::vector<ScaleTap> yTaps_;
};
