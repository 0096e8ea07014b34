/*
 * Paints 8-bit RGBA pictures in memory and encodes them to PNG or JPEG bytes. The shape and text
 * methods work out a coverage or a cell per pixel and hand it to blend(), which goes through get()
 * and set(), where bounds and wrapping are settled. Noise and gradients compute a colour per pixel
 * and store it with set() instead. The noise comes from a hash of lattice coordinates and a seed,
 * with no random state, so equal arguments give equal pictures. Colours are straight alpha while
 * drawing, so premultiply() belongs after the last blend and before encoding.
 */
#include "Image.h"

#include <png.h>
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace wk::assetgen {

// Takes 0xRRGGBB; the narrowing casts keep the low byte of each shift, so 0x6B4A2B gives 0x6B,
// 0x4A, 0x2B and bits above the 24th are dropped.
Rgba rgb(std::uint32_t hex, std::uint8_t alpha) {
    return {static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8),
            static_cast<std::uint8_t>(hex), alpha};
}

// Clamps before narrowing, because the cast alone would wrap: 300 would become 44 rather than 255.
static std::uint8_t clampByte(float v) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

Rgba mix(Rgba a, Rgba b, float t) {
    return {clampByte(a.r + (b.r - a.r) * t), clampByte(a.g + (b.g - a.g) * t), clampByte(a.b + (b.b - a.b) * t),
            clampByte(a.a + (b.a - a.a) * t)};
}

// A factor above 1 brightens until a channel saturates at 255; alpha is kept.
Rgba shade(Rgba c, float f) { return {clampByte(c.r * f), clampByte(c.g * f), clampByte(c.b * f), c.a}; }

// Unsigned arithmetic makes the overflow wrap in a defined way, for negative coordinates too. The
// low 24 bits fit a float exactly, so the result spans 0 to 1 with both ends possible.
float hashNoise(int x, int y, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                      seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffff) / static_cast<float>(0xffffff);
}

// Smoothly interpolates hashed values at the four lattice points around (x, y). The pattern
// repeats every `period` cells across and `periodY` down, where a periodY of 0 or less means the
// same as `period`.
float valueNoise(float x, float y, int period, std::uint32_t seed, int periodY) {
    // floor, not a plain cast, keeps fx and fy in 0..1 for negative input: -0.25 gives cell -1 and
    // fraction 0.75.
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - x0, fy = y - y0;
    auto at = [&](int i, int j) {
        const int p = std::max(period, 1), q = std::max(periodY > 0 ? periodY : period, 1);
        // The second modulo brings negative indices into range: with p = 8, -1 becomes 7. Index 8
        // becomes 0, so x = 7.5 blends columns 7 and 0 and the pattern tiles without a seam.
        return hashNoise(((i % p) + p) % p, ((j % q) + q) % q, seed);
    };
    // Smoothstep weights have zero slope at both ends, which hides creases along the cell borders.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

// Sums four octaves, each at twice the frequency and half the weight of the one before. The
// weights 0.5, 0.25, 0.125 and 0.0625 add up to 0.9375, so dividing by `norm` restores the full
// 0..1 range.
float fractalNoise(float x, float y, int period, std::uint32_t seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < 4; ++o) {
        // A different seed per octave keeps them from sampling the same lattice values, which
        // would line up their features.
        sum += amp * valueNoise(x, y, period, seed + static_cast<std::uint32_t>(o) * 101u);
        norm += amp;
        x *= 2;
        y *= 2;
        // The period must double along with the coordinates, or the finer octaves would stop
        // tiling over the caller's original period.
        period *= 2;
        amp *= 0.5f;
    }
    return sum / norm;
}

// Pixels are stored row by row from the top; the width is widened first so that the product is not
// computed in int.
Image::Image(int width, int height, Rgba fill)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, fill) {}

Rgba Image::get(int x, int y) const {
    if (wrap_) {
        x = ((x % width_) + width_) % width_;
        y = ((y % height_) + height_) % height_;
    }
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

// Overwrites the pixel, alpha included. Without wrapping, positions outside the image are ignored,
// which lets shapes run over the edges unclipped.
void Image::set(int x, int y, Rgba c) {
    if (wrap_) {
        x = ((x % width_) + width_) % width_;
        y = ((y % height_) + height_) % height_;
    }
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y) * width_ + x] = c;
}

// Source-over compositing on straight alpha. Dividing by the combined alpha keeps colours undimmed
// on a transparent ground: alpha 128 over alpha 0 stores the source colour unchanged with alpha
// 128.
void Image::blend(int x, int y, Rgba c) {
    if (c.a == 255) {
        set(x, y, c);
        return;
    }
    const Rgba d = get(x, y);
    const float a = c.a / 255.0f;
    const float outA = a + d.a / 255.0f * (1 - a);
    // Both pixels are fully transparent here, and going on would divide by zero.
    if (outA <= 0) return;
    auto ch = [&](std::uint8_t s, std::uint8_t t) { return clampByte((s * a + t * (d.a / 255.0f) * (1 - a)) / outA); };
    set(x, y, {ch(c.r, d.r), ch(c.g, d.g), ch(c.b, d.b), clampByte(outA * 255)});
}

void Image::fill(Rgba c) { std::fill(pixels_.begin(), pixels_.end(), c); }

// x1 and y1 are exclusive, so (0, 0, 3, 2) covers 6 pixels, and an empty or reversed range draws
// nothing.
void Image::rect(int x0, int y0, int x1, int y1, Rgba c) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) blend(x, y, c);
}

void Image::frame(int x0, int y0, int x1, int y1, int t, Rgba c) {
    rect(x0, y0, x1, y0 + t, c);
    rect(x0, y1 - t, x1, y1, c);
    // The side strips start and stop t short of the ends, so a translucent colour is not blended
    // twice in the corners.
    rect(x0, y0 + t, x0 + t, y1 - t, c);
    rect(x1 - t, y0 + t, x1, y1 - t, c);
}

// `softness` is the width of the edge ramp, centred on the radius. With radius 3 and softness 1,
// coverage is 1 at distance 2.5, 0.5 at 3 and 0 at 3.5.
void Image::disc(float cx, float cy, float radius, Rgba c, float softness) {
    const int r = static_cast<int>(std::ceil(radius + softness));
    for (int y = static_cast<int>(cy) - r; y <= static_cast<int>(cy) + r; ++y)
        for (int x = static_cast<int>(cx) - r; x <= static_cast<int>(cx) + r; ++x) {
            // Distances are measured from pixel centres, hence the half-pixel offset.
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            const float cover = std::clamp((radius - d) / std::max(softness, 0.01f) + 0.5f, 0.0f, 1.0f);
            if (cover > 0) blend(x, y, {c.r, c.g, c.b, clampByte(c.a * cover)});
        }
}

// `radius` is the middle of the band. With thickness 4, coverage is full up to 1.5 px either side
// of it, half at 2 and gone at 2.5.
void Image::ring(float cx, float cy, float radius, float thickness, Rgba c) {
    const int r = static_cast<int>(std::ceil(radius + thickness));
    for (int y = static_cast<int>(cy) - r; y <= static_cast<int>(cy) + r; ++y)
        for (int x = static_cast<int>(cx) - r; x <= static_cast<int>(cx) + r; ++x) {
            const float d = std::fabs(std::hypot(x + 0.5f - cx, y + 0.5f - cy) - radius);
            const float cover = std::clamp(thickness * 0.5f - d + 0.5f, 0.0f, 1.0f);
            if (cover > 0) blend(x, y, {c.r, c.g, c.b, clampByte(c.a * cover)});
        }
}

// Stamps overlapping discs along the segment, which gives round ends. Where stamps overlap, a
// translucent colour builds up towards opaque.
void Image::line(float x0, float y0, float x1, float y1, float thickness, Rgba c) {
    const float len = std::hypot(x1 - x0, y1 - y0);
    // At least one step, so a zero-length line still draws a dot and t is not 0 / 0.
    const int steps = std::max(1, static_cast<int>(len));
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / steps;
        disc(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, thickness * 0.5f, c, 0.7f);
    }
}

void Image::noise(Rgba a, Rgba b, int cells, std::uint32_t seed, float amount) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            // The image spans exactly `cells` lattice cells each way, which is also the noise
            // period, so opposite edges of the texture match.
            const float n = fractalNoise(x * cells / static_cast<float>(width_), y * cells / static_cast<float>(height_),
                                         cells, seed);
            const Rgba base = get(x, y);
            set(x, y, mix(base, mix(a, b, n), amount));
        }
}

void Image::verticalGradient(Rgba top, Rgba bottom) {
    for (int y = 0; y < height_; ++y) {
        // Dividing by height - 1 makes the last row exactly `bottom`; a one-row image takes `top`
        // and avoids 0 / 0.
        const Rgba c = mix(top, bottom, height_ > 1 ? y / static_cast<float>(height_ - 1) : 0.0f);
        for (int x = 0; x < width_; ++x) set(x, y, c);
    }
}

// Not repeatable: 200 at alpha 128 becomes 100, and a second call would make it 50.
void Image::premultiply() {
    for (Rgba& p : pixels_) p = {clampByte(p.r * p.a / 255.0f), clampByte(p.g * p.a / 255.0f), clampByte(p.b * p.a / 255.0f), p.a};
}

namespace {

// 5x7 glyphs, one row per byte (low 5 bits, MSB = left column).
const std::uint8_t* glyph(char ch) {
    static const std::uint8_t blank[7] = {0, 0, 0, 0, 0, 0, 0};
    struct G {
        char c;
        std::uint8_t rows[7];
    };
    static const G table[] = {
        {'A', {14, 17, 17, 31, 17, 17, 17}}, {'B', {30, 17, 17, 30, 17, 17, 30}}, {'C', {14, 17, 16, 16, 16, 17, 14}},
        {'D', {30, 17, 17, 17, 17, 17, 30}}, {'E', {31, 16, 16, 30, 16, 16, 31}}, {'F', {31, 16, 16, 30, 16, 16, 16}},
        {'G', {14, 17, 16, 23, 17, 17, 15}}, {'H', {17, 17, 17, 31, 17, 17, 17}}, {'I', {14, 4, 4, 4, 4, 4, 14}},
        {'J', {7, 2, 2, 2, 2, 18, 12}},      {'K', {17, 18, 20, 24, 20, 18, 17}}, {'L', {16, 16, 16, 16, 16, 16, 31}},
        {'M', {17, 27, 21, 21, 17, 17, 17}}, {'N', {17, 17, 25, 21, 19, 17, 17}}, {'O', {14, 17, 17, 17, 17, 17, 14}},
        {'P', {30, 17, 17, 30, 16, 16, 16}}, {'Q', {14, 17, 17, 17, 21, 18, 13}}, {'R', {30, 17, 17, 30, 20, 18, 17}},
        {'S', {15, 16, 16, 14, 1, 1, 30}},   {'T', {31, 4, 4, 4, 4, 4, 4}},       {'U', {17, 17, 17, 17, 17, 17, 14}},
        {'V', {17, 17, 17, 17, 17, 10, 4}},  {'W', {17, 17, 17, 21, 21, 21, 10}}, {'X', {17, 17, 10, 4, 10, 17, 17}},
        {'Y', {17, 17, 10, 4, 4, 4, 4}},     {'Z', {31, 1, 2, 4, 8, 16, 31}},     {'0', {14, 17, 19, 21, 25, 17, 14}},
        {'1', {4, 12, 4, 4, 4, 4, 14}},      {'2', {14, 17, 1, 2, 4, 8, 31}},     {'3', {30, 1, 1, 14, 1, 1, 30}},
        {'4', {2, 6, 10, 18, 31, 2, 2}},     {'5', {31, 16, 30, 1, 1, 17, 14}},   {'6', {6, 8, 16, 30, 17, 17, 14}},
        {'7', {31, 1, 2, 4, 8, 8, 8}},       {'8', {14, 17, 17, 14, 17, 17, 14}}, {'9', {14, 17, 17, 15, 1, 2, 12}},
        {'.', {0, 0, 0, 0, 0, 12, 12}},      {'-', {0, 0, 0, 14, 0, 0, 0}},       {'?', {14, 17, 1, 2, 4, 0, 4}},
        {':', {0, 12, 12, 0, 12, 12, 0}},    {'+', {0, 4, 4, 31, 4, 4, 0}},       {'=', {0, 0, 31, 0, 31, 0, 0}},
    };
    for (const G& g : table)
        if (g.c == ch) return g.rows;
    // Characters without a glyph, such as a space, draw nothing but still advance the pen in
    // text().
    return blank;
}

}  // namespace

// (x, y) is the top left corner of the first letter. Each lit cell becomes a scale x scale square,
// and the pen moves 6 cells, 5 for the glyph and 1 for the gap: 12 px at scale 2. Lower case is
// drawn as upper case.
void Image::text(int x, int y, const std::string& s, int scale, Rgba c) {
    int penX = x;
    for (char ch : s) {
        const char up = (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 32) : ch;
        const std::uint8_t* rows = glyph(up);
        for (int r = 0; r < 7; ++r)
            for (int col = 0; col < 5; ++col)
                if (rows[r] & (16 >> col)) rect(penX + col * scale, y + r * scale, penX + (col + 1) * scale, y + (r + 1) * scale, c);
        penX += 6 * scale;
    }
}

std::vector<std::uint8_t> Image::encodePng(bool withAlpha) const {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) throw std::runtime_error("libpng: cannot create writer");
    // Both vectors are declared before setjmp, so a jump back skips no destructor and the throw
    // below releases them. Keep objects with destructors out of the code between setjmp and the
    // last libpng call.
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width_) * (withAlpha ? 4 : 3));
    // libpng reports errors by jumping back here with a non-zero result, which is turned into an
    // exception once its structs are freed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng: encoding failed");
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* v = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
            v->insert(v->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width_), static_cast<png_uint_32>(height_), 8,
                 withAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 6);
    png_write_info(png, info);
    for (int y = 0; y < height_; ++y) {
        std::size_t o = 0;
        for (int x = 0; x < width_; ++x) {
            const Rgba p = pixels_[static_cast<std::size_t>(y) * width_ + x];
            row[o++] = p.r;
            row[o++] = p.g;
            row[o++] = p.b;
            // Without alpha the channel is simply dropped; colours are not composited onto a
            // background.
            if (withAlpha) row[o++] = p.a;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<std::uint8_t> Image::encodeJpeg(int quality) const {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jerr.error_exit = [](j_common_ptr) { throw std::runtime_error("libjpeg: encoding failed"); };
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer and zero size, libjpeg allocates the output itself. Pointer and size are
    // final after jpeg_finish_compress, and the memory is the caller's to free.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width_);
    cinfo.image_height = static_cast<JDIMENSION>(height_);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; they also set a quality, so the
    // requested one has to follow.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width_) * 3);
    // jpeg_write_scanlines advances next_scanline, so the loop needs no counter of its own.
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = static_cast<int>(cinfo.next_scanline);
        for (int x = 0; x < width_; ++x) {
            const Rgba p = pixels_[static_cast<std::size_t>(y) * width_ + x];
            row[x * 3] = p.r;
            row[x * 3 + 1] = p.g;
            row[x * 3 + 2] = p.b;
        }
        JSAMPROW rowPtr = row.data();
        jpeg_write_scanlines(&cinfo, &rowPtr, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::vector<std::uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

}  // namespace wk::assetgen
