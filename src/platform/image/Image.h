#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/image/PixelGeometry.h"

namespace wk {

// A CPU bitmap: ARGB32 (0xAARRGGBB) pixels with straight alpha, row-major, no padding.
// Opaque images keep alpha 255 in every pixel whatever is written. Every mutation bumps
// version(), so a GL texture made from the image knows when to upload again; code that writes
// through mutablePixels() calls markChanged() when done.
//
// Colour arithmetic rounds half up on straight colour; a fully transparent pixel counts as
// black in filters and transforms. Coordinates outside the image are clipped, never an error.
class Image {
public:
    Image(int width, int height, bool transparent = true, std::uint32_t fillColour = 0xFFFFFFFFu);

    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    bool transparent() const { return transparent_; }
    PixelRect rect() const { return {0, 0, width_, height_}; }

    // Versions are unique across all images, so a cache keyed by an image's address never takes a
    // new image for an old one that lived at the same place.
    std::uint64_t version() const { return version_; }
    void markChanged() { version_ = nextVersion(); }

    const std::uint32_t* pixels() const { return pixels_.data(); }
    std::uint32_t* mutablePixels() { return pixels_.data(); }

    // 0xRRGGBB of the pixel (0 outside the image).
    std::uint32_t getPixel(int x, int y) const;
    // 0xAARRGGBB of the pixel (0 outside the image).
    std::uint32_t getPixel32(int x, int y) const;
    // Sets the colour and keeps the pixel's alpha.
    void setPixel(int x, int y, std::uint32_t rgb);
    void setPixel32(int x, int y, std::uint32_t argb);

    // Bulk writes may be bracketed by these; they do nothing.
    void lock() {}
    void unlock() {}

    void fillRect(const PixelRect& rect, std::uint32_t argb);

    // Copies src's pixels in srcRect to dest (no blending). src may be this image.
    void copyRect(const Image& src, const PixelRect& srcRect, PixelPoint dest);

    // Copies one channel of src's pixels in srcRect into one channel of this image at dest.
    void copyChannel(const Image& src, const PixelRect& srcRect, PixelPoint dest, Channel srcChannel,
                     Channel dstChannel);

    // For every pixel p of src in srcRect: when (p & mask) op (threshold & mask), the pixel at
    // the matching place of this image becomes colour; otherwise it stays, or becomes p when
    // copySource is set. Returns the number of pixels that matched.
    std::uint32_t thresholdChannel(const Image& src, const PixelRect& srcRect, PixelPoint dest, ThresholdOp op,
                                   std::uint32_t threshold, std::uint32_t colour, std::uint32_t mask,
                                   bool copySource = false);
    // ">", "<", ">=", "<=", "==", "!=".
    static std::optional<ThresholdOp> thresholdOpFromString(std::string_view op);

    // 3x3 convolution of red, green and blue: kernel row r, column c weighs the neighbour
    // (x + c - 1, y + r - 1); result clamp(round(sum / divisor + bias)). Neighbours outside
    // src take the nearest border pixel. Alpha is kept from src. src may be this image.
    void convolve3x3(const Image& src, const PixelRect& srcRect, PixelPoint dest, const std::array<double, 9>& kernel,
                     double divisor, double bias);
    void convolve3x3(const std::array<double, 9>& kernel, double divisor, double bias);

    // Smallest rectangle holding every pixel with (p & mask) == colour (match) or != colour
    // (!match). All zero when there is none.
    PixelRect colourBounds(std::uint32_t mask, std::uint32_t colour, bool match = true) const;

    // Draws src through matrix (source pixel space to this image's pixel space). Without
    // smoothing every destination pixel whose centre maps inside src takes the source pixel
    // under that centre; with smoothing the source is sampled bilinearly (clamped at its
    // edges). The colour transform applies to the sample; Normal composites "over" with
    // straight alpha, Subtract takes the sample from the colour channels, saturating at 0,
    // weighed by the sample's alpha. Only pixels inside clip (when given) change.
    void drawImage(const Image& src, const ImageMatrix& matrix, const ColourTransform* colourTransform = nullptr,
                   ImageBlend blend = ImageBlend::Normal, const PixelRect* clip = nullptr, bool smoothing = false);

    std::unique_ptr<Image> clone() const;

    // Frees the pixels; the image is then 0 x 0 and every operation on it does nothing.
    void dispose();
    bool disposed() const { return disposed_; }

private:
    std::uint32_t* row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
    const std::uint32_t* row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
    std::uint32_t stored(std::uint32_t argb) const { return transparent_ ? argb : (argb | 0xFF000000u); }

    int width_;
    int height_;
    bool transparent_;
    bool disposed_ = false;
    static std::uint64_t nextVersion();
    std::uint64_t version_ = nextVersion();
    std::vector<std::uint32_t> pixels_;
};

}  // namespace wk
