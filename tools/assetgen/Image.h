#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wk::assetgen {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

Rgba rgb(std::uint32_t hex, std::uint8_t alpha = 255);
Rgba mix(Rgba a, Rgba b, float t);
Rgba shade(Rgba c, float factor);

// An RGBA8 picture with the few drawing operations the procedural textures need. Coordinates
// wrap when `wrap` is set so that tiling textures stay seamless.
class Image {
public:
    Image(int width, int height, Rgba fill = {});

    int width() const { return width_; }
    int height() const { return height_; }
    Rgba get(int x, int y) const;
    void set(int x, int y, Rgba c);
    void blend(int x, int y, Rgba c);
    void setWrap(bool wrap) { wrap_ = wrap; }

    void fill(Rgba c);
    void rect(int x0, int y0, int x1, int y1, Rgba c);  // inclusive-exclusive, blended
    void frame(int x0, int y0, int x1, int y1, int thickness, Rgba c);
    void disc(float cx, float cy, float radius, Rgba c, float softness = 1.0f);
    void ring(float cx, float cy, float radius, float thickness, Rgba c);
    void line(float x0, float y0, float x1, float y1, float thickness, Rgba c);
    // Tileable value noise over the whole picture: mixes a and b by noise at `cells` per side.
    void noise(Rgba a, Rgba b, int cells, std::uint32_t seed, float amount = 1.0f);
    // Blocky capital letters and digits (5x7 font) scaled by `scale`.
    void text(int x, int y, const std::string& s, int scale, Rgba c);
    void verticalGradient(Rgba top, Rgba bottom);
    // Multiplies every pixel's colour by its alpha (for premultiplied materials).
    void premultiply();

    std::vector<std::uint8_t> encodePng(bool withAlpha) const;
    std::vector<std::uint8_t> encodeJpeg(int quality) const;

private:
    int width_, height_;
    bool wrap_ = false;
    std::vector<Rgba> pixels_;
};

// Deterministic hash-based noise used by the textures and the meshes.
float hashNoise(int x, int y, std::uint32_t seed);                      // 0..1
float valueNoise(float x, float y, int period, std::uint32_t seed, int periodY = 0);  // smooth, periodic
float fractalNoise(float x, float y, int period, std::uint32_t seed);   // 4 octaves, periodic

}  // namespace wk::assetgen
