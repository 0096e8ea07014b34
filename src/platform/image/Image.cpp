/*
 * Edits and combines images held as rows of 32-bit pixels, with alpha in the top byte, then red,
 * green and blue, the colour not multiplied by alpha. The rectangle operations share one path:
 * clipCopy() cuts the request to what both images hold, the loop works on that area without
 * further bounds tests, and markChanged() follows the writing. Where source and target may be the
 * same image, an operation orders its rows or reads from a copy, so it does not take in its own
 * output. Requests that miss the image do nothing.
 */
#include "platform/image/Image.h"

#include <atomic>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace wk {

namespace {

// Round half up. The small allowance keeps values that are halves in exact arithmetic (a flat
// region through an irrational kernel gives 127.5) from falling below the half by float noise.
int roundHalfUp(double v) { return static_cast<int>(std::floor(v + 0.5 + 1e-9)); }

// Examples: 127.5 becomes 128, -3 becomes 0 and 300 becomes 255.
int clampByte(double v) { return std::clamp(roundHalfUp(v), 0, 255); }

int channelShift(Channel c) {
    switch (c) {
        case Channel::Red: return 16;
        case Channel::Green: return 8;
        case Channel::Blue: return 0;
        case Channel::Alpha: return 24;
    }
    return 0;
}

// Each part must already be within 0 to 255; a larger one would spill into the channel above it.
std::uint32_t pack(int a, int r, int g, int b) {
    return (static_cast<std::uint32_t>(a) << 24) | (static_cast<std::uint32_t>(r) << 16) |
           (static_cast<std::uint32_t>(g) << 8) | static_cast<std::uint32_t>(b);
}

// A source rectangle clipped against its image and, shifted to dest, against the target.
struct CopyArea {
    // The zero defaults make a fresh CopyArea empty, which is what clipCopy() returns when nothing
    // overlaps.
    int sx = 0, sy = 0, dx = 0, dy = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
};

// Both rectangles shrink together, so each remaining source pixel keeps its target place. Take
// source rectangle (-2, 0) sized 10x10, an 8x8 source, dest (5, 5) and a 10x10 target: two columns
// are cut on the left, dest moves to (7, 5), and the target then leaves an area 3 wide and 5 high,
// read from (0, 0).
CopyArea clipCopy(const PixelRect& srcBounds, PixelRect srcRect, PixelPoint dest, const PixelRect& dstBounds) {
    CopyArea a;
    // Clip against the source, moving dest by what is cut from the left/top.
    PixelRect s = srcRect.intersected(srcBounds);
    if (s.isEmpty()) return a;
    dest.x += s.x - srcRect.x;
    dest.y += s.y - srcRect.y;
    PixelRect d{dest.x, dest.y, s.width, s.height};
    PixelRect dc = d.intersected(dstBounds);
    if (dc.isEmpty()) return a;
    // What the target cuts off at the left or top is skipped in the source too: a dest.x of -3
    // starts reading three columns further in.
    a.sx = s.x + (dc.x - d.x);
    a.sy = s.y + (dc.y - d.y);
    a.dx = dc.x;
    a.dy = dc.y;
    a.w = dc.width;
    a.h = dc.height;
    return a;
}

// Channels as doubles in the 0 to 255 range, alpha included, so blending rounds once at the end.
struct Rgba {
    double r = 0, g = 0, b = 0, a = 0;
};

// Straight colour of a pixel; fully transparent counts as black.
Rgba unpack(std::uint32_t p) {
    const double a = static_cast<double>(p >> 24);
    if (a == 0) return {};
    return {static_cast<double>((p >> 16) & 0xFF), static_cast<double>((p >> 8) & 0xFF),
            static_cast<double>(p & 0xFF), a};
}

}  // namespace

// One counter serves all images, so no two calls return the same number, even from different
// threads. The first value is 1, which leaves 0 unused.
std::uint64_t Image::nextVersion() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

Image::Image(int width, int height, bool transparent, std::uint32_t fillColour)
    : width_(std::max(0, width)), height_(std::max(0, height)), transparent_(transparent) {
    // Negative sizes have become 0 by now, giving an image without pixels. The cast makes the
    // product a size_t, so it does not overflow int for large images.
    pixels_.assign(static_cast<std::size_t>(width_) * height_, stored(fillColour));
}

std::uint32_t Image::getPixel(int x, int y) const { return getPixel32(x, y) & 0x00FFFFFFu; }

std::uint32_t Image::getPixel32(int x, int y) const {
    // Reading outside the image gives 0, which cannot be told from a fully transparent black
    // pixel.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return row(y)[x];
}

void Image::setPixel(int x, int y, std::uint32_t rgb) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint32_t& p = row(y)[x];
    // Only the colour is replaced; the pixel keeps the alpha it had. setPixel32() sets all four
    // channels.
    p = (p & 0xFF000000u) | (rgb & 0x00FFFFFFu);
    markChanged();
}

void Image::setPixel32(int x, int y, std::uint32_t argb) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    row(y)[x] = stored(argb);
    markChanged();
}

void Image::fillRect(const PixelRect& r, std::uint32_t argb) {
    // Clipping first keeps the row writes below within the image and makes an outside rectangle a
    // no-op.
    const PixelRect c = r.intersected(rect());
    if (c.isEmpty()) return;
    const std::uint32_t v = stored(argb);
    for (int y = c.y; y < c.bottom(); ++y) std::fill_n(row(y) + c.x, c.width, v);
    markChanged();
}

// Replaces target pixels, alpha included, without blending; drawImage() is the one that blends.
void Image::copyRect(const Image& src, const PixelRect& srcRect, PixelPoint dest) {
    const CopyArea a = clipCopy(src.rect(), srcRect, dest, rect());
    if (a.empty()) return;
    const bool forceOpaque = !transparent_;
    // Rows are moved with memmove in an order that is safe when src is this image.
    const bool bottomUp = (&src == this) && a.dy > a.sy;
    for (int i = 0; i < a.h; ++i) {
        // When an image is copied onto itself further down, the lowest row goes first. Moving rows
        // 0 to 3 down by one writes row 4 from row 3 before row 3 is overwritten; from the top,
        // row 1 would be lost before it was read. Overlap within a row is left to memmove.
        const int k = bottomUp ? a.h - 1 - i : i;
        std::uint32_t* d = row(a.dy + k) + a.dx;
        std::memmove(d, src.row(a.sy + k) + a.sx, static_cast<std::size_t>(a.w) * sizeof(std::uint32_t));
        // The source may hold transparent pixels, while an opaque target must keep alpha at 255.
        if (forceOpaque)
            for (int x = 0; x < a.w; ++x) d[x] |= 0xFF000000u;
    }
    markChanged();
}

void Image::copyChannel(const Image& src, const PixelRect& srcRect, PixelPoint dest, Channel srcChannel,
                        Channel dstChannel) {
    const CopyArea a = clipCopy(src.rect(), srcRect, dest, rect());
    if (a.empty()) return;
    if (dstChannel == Channel::Alpha && !transparent_) return;  // opaque images keep alpha 255
    const int ss = channelShift(srcChannel), ds = channelShift(dstChannel);
    // Clears just the target channel: for green the shift is 8 and keep is 0xFFFF00FF.
    const std::uint32_t keep = ~(0xFFu << ds);
    // Channels differ or places coincide, except when src is this image at an offset: copy first.
    std::vector<std::uint32_t> copy;
    const Image* from = &src;
    if (&src == this && (a.sx != a.dx || a.sy != a.dy)) {
        copy = pixels_;
        // A null from sends the loop to the copy. Without an offset no copy is needed, as each
        // pixel is read before it is written.
        from = nullptr;
    }
    for (int y = 0; y < a.h; ++y) {
        const std::uint32_t* s = from ? from->row(a.sy + y) + a.sx
                                      : copy.data() + static_cast<std::size_t>(a.sy + y) * width_ + a.sx;
        std::uint32_t* d = row(a.dy + y) + a.dx;
        for (int x = 0; x < a.w; ++x) d[x] = (d[x] & keep) | (((s[x] >> ss) & 0xFFu) << ds);
    }
    markChanged();
}

std::optional<ThresholdOp> Image::thresholdOpFromString(std::string_view op) {
    if (op == ">") return ThresholdOp::Greater;
    if (op == "<") return ThresholdOp::Less;
    if (op == ">=") return ThresholdOp::GreaterEqual;
    if (op == "<=") return ThresholdOp::LessEqual;
    if (op == "==") return ThresholdOp::Equal;
    if (op == "!=") return ThresholdOp::NotEqual;
    return std::nullopt;
}

// Compares whole masked pixels as unsigned numbers, so the higher bytes weigh more, and returns
// how many matched. With Less, mask 0xFF000000 and threshold 0x80000000, the matches are the
// pixels whose alpha is below 128.
std::uint32_t Image::thresholdChannel(const Image& src, const PixelRect& srcRect, PixelPoint dest, ThresholdOp op,
                                      std::uint32_t threshold, std::uint32_t colour, std::uint32_t mask,
                                      bool copySource) {
    const CopyArea a = clipCopy(src.rect(), srcRect, dest, rect());
    if (a.empty()) return 0;
    std::vector<std::uint32_t> copy;
    // Reading from a copy keeps pixels already written from being tested again when the areas
    // overlap.
    if (&src == this) copy = pixels_;
    const std::uint32_t t = threshold & mask;
    const std::uint32_t c = stored(colour);
    std::uint32_t matched = 0;
    for (int y = 0; y < a.h; ++y) {
        // An empty copy means a different source: the clipped area is not empty, so a copy of this
        // image has at least one pixel.
        const std::uint32_t* s = copy.empty() ? src.row(a.sy + y) + a.sx
                                              : copy.data() + static_cast<std::size_t>(a.sy + y) * width_ + a.sx;
        std::uint32_t* d = row(a.dy + y) + a.dx;
        for (int x = 0; x < a.w; ++x) {
            const std::uint32_t v = s[x] & mask;
            bool hit = false;
            switch (op) {
                case ThresholdOp::Greater: hit = v > t; break;
                case ThresholdOp::Less: hit = v < t; break;
                case ThresholdOp::GreaterEqual: hit = v >= t; break;
                case ThresholdOp::LessEqual: hit = v <= t; break;
                case ThresholdOp::Equal: hit = v == t; break;
                case ThresholdOp::NotEqual: hit = v != t; break;
            }
            if (hit) {
                d[x] = c;
                ++matched;
            } else if (copySource) {
                // Without copySource, pixels that do not match leave the target as it was.
                d[x] = stored(s[x]);
            }
        }
    }
    markChanged();
    return matched;
}

// Each result channel is the weighted sum of a 3x3 neighbourhood, divided by divisor, plus bias.
// Nine weights of 1 with divisor 9 over a flat 100 give 900 / 9 = 100. Alpha is not filtered; it
// comes from the centre pixel.
void Image::convolve3x3(const Image& src, const PixelRect& srcRect, PixelPoint dest,
                        const std::array<double, 9>& kernel, double divisor, double bias) {
    const CopyArea a = clipCopy(src.rect(), srcRect, dest, rect());
    if (a.empty()) return;
    // A divisor of 0 counts as 1, which avoids dividing by zero.
    const double div = divisor == 0.0 ? 1.0 : divisor;
    // Straight colour planes of the source (transparent as black), read before any write, so
    // src may be this image.
    const int sw = src.width_, sh = src.height_;
    // The planes cover the whole source, not just the clipped area, because pixels at the area's
    // edge need neighbours beyond it.
    std::vector<float> planes(static_cast<std::size_t>(sw) * sh * 3);
    std::vector<std::uint32_t> alphas(static_cast<std::size_t>(sw) * sh);
    for (std::size_t i = 0; i < alphas.size(); ++i) {
        const Rgba p = unpack(src.pixels_[i]);
        planes[i * 3] = static_cast<float>(p.r);
        planes[i * 3 + 1] = static_cast<float>(p.g);
        planes[i * 3 + 2] = static_cast<float>(p.b);
        alphas[i] = src.pixels_[i] >> 24;
    }
    for (int y = 0; y < a.h; ++y) {
        std::uint32_t* d = row(a.dy + y) + a.dx;
        const int cy = a.sy + y;
        // Neighbours outside the source repeat its edge: for row 0 the three rows are 0, 0 and 1.
        // The columns work alike.
        const int rowsAt[3] = {std::max(cy - 1, 0), cy, std::min(cy + 1, sh - 1)};
        for (int x = 0; x < a.w; ++x) {
            const int cx = a.sx + x;
            const int colsAt[3] = {std::max(cx - 1, 0), cx, std::min(cx + 1, sw - 1)};
            double r = 0, g = 0, b = 0;
            for (int kr = 0; kr < 3; ++kr) {
                const std::size_t base = static_cast<std::size_t>(rowsAt[kr]) * sw;
                for (int kc = 0; kc < 3; ++kc) {
                    // The kernel is read row by row from the top left, and is not mirrored.
                    const double w = kernel[kr * 3 + kc];
                    const float* p = planes.data() + (base + colsAt[kc]) * 3;
                    r += w * p[0];
                    g += w * p[1];
                    b += w * p[2];
                }
            }
            const std::uint32_t alpha = alphas[static_cast<std::size_t>(cy) * sw + cx];
            d[x] = stored(pack(static_cast<int>(alpha), clampByte(r / div + bias), clampByte(g / div + bias),
                               clampByte(b / div + bias)));
        }
    }
    markChanged();
}

void Image::convolve3x3(const std::array<double, 9>& kernel, double divisor, double bias) {
    convolve3x3(*this, rect(), {0, 0}, kernel, divisor, bias);
}

// Finds the smallest rectangle holding all pixels whose masked value equals colour, or, with match
// false, all those that differ.
PixelRect Image::colourBounds(std::uint32_t mask, std::uint32_t colour, bool match) const {
    // Start values no pixel can have, so the first hit sets all four; maxX still at -1 afterwards
    // means there was none.
    int minX = width_, minY = height_, maxX = -1, maxY = -1;
    const std::uint32_t want = colour & mask;
    for (int y = 0; y < height_; ++y) {
        const std::uint32_t* r = row(y);
        for (int x = 0; x < width_; ++x) {
            if (((r[x] & mask) == want) != match) continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    if (maxX < 0) return {};
    // Both ends are included, hence the + 1: columns 2 to 5 make a width of 4.
    return {minX, minY, maxX - minX + 1, maxY - minY + 1};
}

// Works backwards: it finds the target area the transformed source can touch, then maps each pixel
// centre there back into the source. That leaves no holes when enlarging. Three paths share this
// mapping: plain copying for an opaque source, lookup tables for nearest-pixel results that come
// out opaque, and full blending for the rest.
void Image::drawImage(const Image& src, const ImageMatrix& m, const ColourTransform* ct, ImageBlend blend,
                      const PixelRect* clip, bool smoothing) {
    if (src.width_ == 0 || src.height_ == 0 || width_ == 0 || height_ == 0) return;
    const double det = m.a * m.d - m.b * m.c;
    // A matrix that flattens the image to a line or point has no inverse, and a NaN or infinite
    // one is no use either.
    if (det == 0.0 || !std::isfinite(det)) return;

    // Destination area: the transformed source bounds, then the image and the clip.
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (const auto& [px, py] : {std::pair{0.0, 0.0}, {double(src.width_), 0.0}, {0.0, double(src.height_)},
                                 {double(src.width_), double(src.height_)}}) {
        const double x = m.a * px + m.c * py + m.tx, y = m.b * px + m.d * py + m.ty;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    // The negated form also stops NaN corners: min and max pass over them, so the start values
    // remain and maxX is below minX.
    if (!(maxX > minX) || !(maxY > minY)) return;
    // Limits the corners before the casts to int. Even the widest span, 2e9, still fits an int.
    const double lo = -1e9, hi = 1e9;
    PixelRect area{static_cast<int>(std::floor(std::clamp(minX, lo, hi))),
                   static_cast<int>(std::floor(std::clamp(minY, lo, hi))), 0, 0};
    area.width = static_cast<int>(std::ceil(std::clamp(maxX, lo, hi))) - area.x;
    area.height = static_cast<int>(std::ceil(std::clamp(maxY, lo, hi))) - area.y;
    area = area.intersected(rect());
    if (clip) area = area.intersected(*clip);
    if (area.isEmpty()) return;

    // Inverse: destination pixel centre to source position.
    const double ia = m.d / det, ib = -m.b / det, ic = -m.c / det, id = m.a / det;
    const double sw = src.width_, sh = src.height_;
    const bool sameImage = &src == this;
    // Drawing an image onto itself reads from this snapshot, so pixels written earlier do not feed
    // later samples.
    const std::vector<std::uint32_t> copy = sameImage ? pixels_ : std::vector<std::uint32_t>{};
    const std::uint32_t* sp = sameImage ? copy.data() : src.pixels_.data();
    auto srcAt = [&](int x, int y) { return sp[static_cast<std::size_t>(y) * src.width_ + x]; };

    // An opaque source drawn plainly covers what it lands on: the sample is the result.
    if (!src.transparent_ && !ct && blend == ImageBlend::Normal) {
        for (int y = area.y; y < area.bottom(); ++y) {
            std::uint32_t* d = row(y);
            for (int x = area.x; x < area.right(); ++x) {
                const double cx = x + 0.5 - m.tx, cy = y + 0.5 - m.ty;
                // At scale 2 with tx 10, target column 13 has its centre at 13.5; taking off 10
                // and halving gives u = 1.75, so the nearest sample is source column 1.
                const double u = ia * cx + ic * cy, v = ib * cx + id * cy;
                // The area is a bounding box, so under rotation some of its pixels fall outside
                // the source. The strict upper bound keeps the truncated indexes at most width - 1
                // and height - 1.
                if (!(u >= 0.0 && u < sw && v >= 0.0 && v < sh)) continue;
                if (!smoothing) {
                    d[x] = srcAt(static_cast<int>(u), static_cast<int>(v)) | 0xFF000000u;
                    continue;
                }
                // Pixel centres lie at .5, so half a pixel comes off: u = 1.75 gives fu = 1.25,
                // which is column 1 with weight 0.75 and column 2 with 0.25.
                const double fu = u - 0.5, fv = v - 0.5;
                const int x0 = static_cast<int>(std::floor(fu)), y0 = static_cast<int>(std::floor(fv));
                const double fx = fu - x0, fy = fv - y0;
                // Near the border the edge pixel stands in for the missing neighbour: u = 0.2
                // gives x0 = -1, and both xa and xb become 0.
                const int xa = std::max(x0, 0), xb = std::min(x0 + 1, src.width_ - 1);
                const int ya = std::max(y0, 0), yb = std::min(y0 + 1, src.height_ - 1);
                const std::uint32_t p00 = srcAt(xa, ya), p10 = srcAt(xb, ya), p01 = srcAt(xa, yb),
                                    p11 = srcAt(xb, yb);
                // The four weights add up to 1. Alpha plays no part, as every source pixel is
                // opaque here.
                const double w00 = (1 - fx) * (1 - fy), w10 = fx * (1 - fy), w01 = (1 - fx) * fy, w11 = fx * fy;
                auto mix = [&](int shift) {
                    return clampByte(w00 * ((p00 >> shift) & 0xFF) + w10 * ((p10 >> shift) & 0xFF) +
                                     w01 * ((p01 >> shift) & 0xFF) + w11 * ((p11 >> shift) & 0xFF));
                };
                d[x] = pack(255, mix(16), mix(8), mix(0));
            }
        }
        markChanged();
        return;
    }

    // Nearest-pixel sampling: the colour transform is one table per channel, and a sample that
    // comes out opaque covers what it lands on, which is what blending it would give.
    const bool tables = !smoothing && blend == ImageBlend::Normal;
    // The order is alpha, red, green, blue. With multiplier 0.5 and offset 10, entry 200 holds
    // 110; without a transform each entry is its own index.
    std::array<std::array<std::uint8_t, 256>, 4> lut{};
    if (tables)
        for (int c = 0; c < 256; ++c) {
            lut[0][c] = static_cast<std::uint8_t>(ct ? clampByte(c * ct->alphaMultiplier + ct->alphaOffset) : c);
            lut[1][c] = static_cast<std::uint8_t>(ct ? clampByte(c * ct->redMultiplier + ct->redOffset) : c);
            lut[2][c] = static_cast<std::uint8_t>(ct ? clampByte(c * ct->greenMultiplier + ct->greenOffset) : c);
            lut[3][c] = static_cast<std::uint8_t>(ct ? clampByte(c * ct->blueMultiplier + ct->blueOffset) : c);
        }

    for (int y = area.y; y < area.bottom(); ++y) {
        std::uint32_t* d = row(y);
        for (int x = area.x; x < area.right(); ++x) {
            const double cx = x + 0.5 - m.tx, cy = y + 0.5 - m.ty;
            const double u = ia * cx + ic * cy, v = ib * cx + id * cy;
            if (!(u >= 0.0 && u < sw && v >= 0.0 && v < sh)) continue;

            if (tables) {
                const std::uint32_t p = srcAt(static_cast<int>(u), static_cast<int>(v));
                const int pa = lut[0][p >> 24];
                // Only an alpha that is 255 after the transform may skip the blend; other samples
                // go on to the general path below.
                if (pa == 255) {
                    d[x] = pack(255, lut[1][(p >> 16) & 0xFF], lut[2][(p >> 8) & 0xFF], lut[3][p & 0xFF]);
                    continue;
                }
            }

            Rgba s;
            if (!smoothing) {
                s = unpack(srcAt(static_cast<int>(u), static_cast<int>(v)));
            } else {
                // Bilinear on premultiplied values, neighbours clamped at the edges.
                const double fu = u - 0.5, fv = v - 0.5;
                const int x0 = static_cast<int>(std::floor(fu)), y0 = static_cast<int>(std::floor(fv));
                const double fx = fu - x0, fy = fv - y0;
                double pr = 0, pg = 0, pb = 0, pa = 0;
                for (int k = 0; k < 4; ++k) {
                    // Bit 0 of k picks the right column and bit 1 the lower row, so k = 2 is the
                    // lower left neighbour.
                    const int nx = std::clamp(x0 + (k & 1), 0, src.width_ - 1);
                    const int ny = std::clamp(y0 + (k >> 1), 0, src.height_ - 1);
                    const double w = ((k & 1) ? fx : 1 - fx) * ((k >> 1) ? fy : 1 - fy);
                    const Rgba p = unpack(srcAt(nx, ny));
                    pa += w * p.a;
                    // Weighting by alpha keeps the black of transparent pixels out of the colour.
                    // Halfway between opaque red and a transparent pixel, pa is 127.5 and pr / pa
                    // is still 255, so the edge is half transparent red rather than dark red.
                    pr += w * p.r * p.a;
                    pg += w * p.g * p.a;
                    pb += w * p.b * p.a;
                }
                // Dividing by pa restores the plain colour. When all four neighbours are
                // transparent, s stays zero and nothing is divided.
                if (pa > 0) s = {pr / pa, pg / pa, pb / pa, pa};
            }
            // The transform applies to plain colour, so it must come after the division above; its
            // results are rounded and limited to 0 to 255.
            if (ct) {
                s.r = clampByte(s.r * ct->redMultiplier + ct->redOffset);
                s.g = clampByte(s.g * ct->greenMultiplier + ct->greenOffset);
                s.b = clampByte(s.b * ct->blueMultiplier + ct->blueOffset);
                s.a = clampByte(s.a * ct->alphaMultiplier + ct->alphaOffset);
            }

            const Rgba dst = unpack(d[x]);
            const double sa = s.a / 255.0;
            const double da = transparent_ ? dst.a / 255.0 : 1.0;
            // Source over target: the target shows through where the source lets it. Alpha 0.5
            // over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
            const double outA = sa + da * (1.0 - sa);
            if (outA <= 0.0) {
                // Neither side contributes, and the division by outA below would be by zero.
                d[x] = transparent_ ? 0u : 0xFF000000u;
                continue;
            }
            Rgba top = s;
            // Subtract changes only the colour laid on top, with 0 as its floor: 200 minus 50
            // gives 150. The source alpha still decides how much of that is mixed in.
            if (blend == ImageBlend::Subtract) {
                top.r = std::max(0.0, dst.r - s.r);
                top.g = std::max(0.0, dst.g - s.g);
                top.b = std::max(0.0, dst.b - s.b);
            }
            const double keep = da * (1.0 - sa);
            // A source value of 200 at alpha 0.5 over an opaque 100 gives (100 + 50) / 1 = 150.
            // Dividing by outA takes the alpha back out, as pixels store plain colour.
            const int r = clampByte((top.r * sa + dst.r * keep) / outA);
            const int g = clampByte((top.g * sa + dst.g * keep) / outA);
            const int b = clampByte((top.b * sa + dst.b * keep) / outA);
            d[x] = stored(pack(clampByte(outA * 255.0), r, g, b));
        }
    }
    markChanged();
}

// The pixels are copied, so later edits to either image do not reach the other. A disposed image
// gives an empty clone that also counts as disposed.
std::unique_ptr<Image> Image::clone() const {
    auto c = std::make_unique<Image>(width_, height_, transparent_, 0);
    c->pixels_ = pixels_;
    c->disposed_ = disposed_;
    return c;
}

void Image::dispose() {
    // clear() alone keeps the memory; shrink_to_fit() asks for it to be given back.
    pixels_.clear();
    pixels_.shrink_to_fit();
    // With both sizes at 0, the bounds tests turn later pixel reads into 0 and pixel writes into
    // no-ops instead of touching the emptied store.
    width_ = 0;
    height_ = 0;
    disposed_ = true;
    markChanged();
}

}  // namespace wk
