#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/image/Image.h"

namespace wk {

enum class ImageFormat { Unknown, Png, Jpeg, Gif, JpegXr };

// Synchronous image codecs. Decoding refuses images wider or higher than maxSide or with more
// than maxPixels pixels before any pixel memory is allocated. A decoded image is transparent
// exactly when the source carries alpha (PNG alpha or tRNS, a GIF transparent index); JPEG is
// always opaque. Every failure is a PlatformError whose message names sourceName.
class ImageCodec {
public:
    static constexpr int maxSide = 8192;
    static constexpr std::int64_t maxPixels = 64'000'000;

    static ImageFormat sniff(std::span<const std::uint8_t> bytes);

    // PNG, JPEG, GIF (first frame) or JPEG-XR, told apart by their signatures.
    static std::unique_ptr<Image> decode(std::span<const std::uint8_t> bytes, const std::string& sourceName = "image");
    static std::unique_ptr<Image> decodePng(std::span<const std::uint8_t> bytes, const std::string& sourceName = "image");
    static std::unique_ptr<Image> decodeJpeg(std::span<const std::uint8_t> bytes, const std::string& sourceName = "image");
    static std::unique_ptr<Image> decodeGif(std::span<const std::uint8_t> bytes, const std::string& sourceName = "image");
    // BGR or BGRA JPEG-XR as the encoder below writes it; other pixel formats are refused.
    static std::unique_ptr<Image> decodeJpegXr(std::span<const std::uint8_t> bytes, const std::string& sourceName = "image");

    // Raises the decoders' error for a size they refuse: empty, or over the limits above.
    static void checkDecodeSize(const std::string& sourceName, std::int64_t width, std::int64_t height);

    // PNG with default settings: RGBA for transparent images, RGB for opaque ones.
    static std::vector<std::uint8_t> encodePng(const Image& image);
    // Baseline JPEG, quality 1..100 (clamped). Alpha is dropped.
    static std::vector<std::uint8_t> encodeJpeg(const Image& image, int quality = 80);
    // JPEG-XR with jxrlib's quantization parameter (clamped to 1..255; higher is coarser).
    // Transparent images keep their alpha.
    static std::vector<std::uint8_t> encodeJpegXr(const Image& image, int quantization);
    // The quantization the game uses for a picture of the given width: floor(15 * width / 256),
    // clamped to 1..255 (128 -> 7, 256 -> 15, 512 -> 30, 1024 -> 60).
    static int jpegXrQuantizationForWidth(int width);
};

}  // namespace wk
