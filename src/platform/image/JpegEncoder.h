#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace wk {

class Image;

// A JPEG encoder kept for many images of a stream (video frames): the compressor and its
// tables are made once, and every image is written straight from its pixels into a buffer the
// caller reuses, so the steady state allocates nothing. The output matches
// ImageCodec::encodeJpeg at the same quality.
class JpegEncoder {
public:
    explicit JpegEncoder(int quality = 80);
    ~JpegEncoder();
    JpegEncoder(const JpegEncoder&) = delete;
    JpegEncoder& operator=(const JpegEncoder&) = delete;

    int quality() const { return quality_; }

    // Replaces out's content with the JPEG of the whole image (alpha dropped).
    void encode(const Image& image, std::vector<std::uint8_t>& out);

private:
    struct Impl;
    int quality_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace wk
