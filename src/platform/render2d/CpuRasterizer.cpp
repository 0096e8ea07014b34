/*
 * Fills triangles into an ARGB image in software, blending premultiplied colours and storing
 * straight alpha. The draw call walks the batches in order, sets up a sampler for those with an
 * image, and hands their indices over three at a time. For a pixel centre inside the triangle,
 * three edge functions become weights that interpolate colour and texture coordinates; the result
 * is blended with the pixel already there, so batch order decides what ends on top.
 */
#include "platform/render2d/CpuRasterizer.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/display/Node2D.h"
#include "platform/image/Image.h"

namespace wk {

namespace {

struct Rgba {
    float r, g, b, a;
};

// Colour is scaled by alpha here, before any filtering or blending, so a fully clear texel adds
// nothing whatever colour its bits hold.
Rgba premulTexel(std::uint32_t argb) {
    const float a = static_cast<float>(argb >> 24) / 255.0f;
    return {static_cast<float>((argb >> 16) & 0xFF) / 255.0f * a, static_cast<float>((argb >> 8) & 0xFF) / 255.0f * a,
            static_cast<float>(argb & 0xFF) / 255.0f * a, a};
}

class Sampler {
public:
    Sampler(const Image& img, bool smooth) : img_(img), w_(img.width()), h_(img.height()), smooth_(smooth) {}

    // Coordinates run from 0 to 1 across the image. Texel centres lie at half positions, hence the
    // 0.5 shift in the smooth path: width 4 and u 0.5 give fx 2, sx 1.5, x0 1 and tx 0.5, an even
    // mix of columns 1 and 2.
    Rgba sample(float u, float v) const {
        if (w_ <= 0 || h_ <= 0) return {0, 0, 0, 0};
        const float fx = u * static_cast<float>(w_);
        const float fy = v * static_cast<float>(h_);
        if (!smooth_) return texel(static_cast<int>(std::floor(fx)), static_cast<int>(std::floor(fy)));
        // Bilinear between the four texel centres around the sample point, clamped at the edges.
        const float sx = fx - 0.5f, sy = fy - 0.5f;
        const int x0 = static_cast<int>(std::floor(sx)), y0 = static_cast<int>(std::floor(sy));
        const float tx = sx - static_cast<float>(x0), ty = sy - static_cast<float>(y0);
        const Rgba a = texel(x0, y0), b = texel(x0 + 1, y0), c = texel(x0, y0 + 1), d = texel(x0 + 1, y0 + 1);
        auto mix = [&](float p, float q, float r, float s) {
            return (p * (1 - tx) + q * tx) * (1 - ty) + (r * (1 - tx) + s * tx) * ty;
        };
        return {mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b), mix(a.a, b.a, c.a, d.a)};
    }

private:
    // Clamping repeats the border texel for positions outside the image, which the bilinear path
    // reaches with x0 + 1 at the right edge.
    Rgba texel(int x, int y) const {
        x = std::clamp(x, 0, w_ - 1);
        y = std::clamp(y, 0, h_ - 1);
        return premulTexel(img_.pixels()[static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) + x]);
    }

    const Image& img_;
    int w_, h_;
    bool smooth_;
};

// Rounds to nearest and saturates, so 0.5 becomes 128 and sums above 1 stay at 255.
std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::clamp(v * 255.0f + 0.5f, 0.0f, 255.0f)); }

// Edge function of p against the edge a->b.
float edge(float ax, float ay, float bx, float by, float px, float py) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

// Whether an edge owns the pixels lying exactly on it (top-left rule, for a consistent seam
// between triangles that share the edge).
bool ownsTies(float ax, float ay, float bx, float by, bool clockwise) {
    // For the clockwise triangle (0,0), (10,0), (0,10) the top edge runs right and the left edge
    // runs up, so these two own their ties and the diagonal does not.
    const float dx = bx - ax, dy = by - ay;
    // In y-down space, with the triangle wound so the area is positive.
    if (clockwise) return (dy == 0 && dx > 0) || dy < 0;
    return (dy == 0 && dx < 0) || dy > 0;
}

void rasterTriangle(const DrawVertex& v0, const DrawVertex& v1, const DrawVertex& v2, const Sampler* sampler,
                    DrawBlend blend, Image& target) {
    // Twice the signed area. Zero means there is nothing to fill and would divide by zero below; a
    // NaN or infinite position is dropped here before it reaches the integer casts.
    const float area = edge(v0.x, v0.y, v1.x, v1.y, v2.x, v2.y);
    if (area == 0.0f || !std::isfinite(area)) return;
    const bool cw = area > 0;
    const int W = target.width(), H = target.height();
    // Candidates are pixels whose centres could fall in the bounding box, cut to the image: a span
    // of 2 to 5 tries columns 1 to 5, and the edge tests drop the extras.
    const int minX = std::max(0, static_cast<int>(std::floor(std::min({v0.x, v1.x, v2.x}) - 0.5f)));
    const int maxX = std::min(W - 1, static_cast<int>(std::ceil(std::max({v0.x, v1.x, v2.x}) - 0.5f)));
    const int minY = std::max(0, static_cast<int>(std::floor(std::min({v0.y, v1.y, v2.y}) - 0.5f)));
    const int maxY = std::min(H - 1, static_cast<int>(std::ceil(std::max({v0.y, v1.y, v2.y}) - 0.5f)));
    if (minX > maxX || minY > maxY) return;

    const bool t0 = ownsTies(v1.x, v1.y, v2.x, v2.y, cw);
    const bool t1 = ownsTies(v2.x, v2.y, v0.x, v0.y, cw);
    const bool t2 = ownsTies(v0.x, v0.y, v1.x, v1.y, cw);
    // Dividing by the signed area makes the three weights sum to 1 and turns them positive inside
    // for either winding.
    const float inv = 1.0f / area;
    const bool opaque = !target.transparent();
    std::uint32_t* px = target.mutablePixels();

    for (int y = minY; y <= maxY; ++y) {
        const float py = static_cast<float>(y) + 0.5f;
        for (int x = minX; x <= maxX; ++x) {
            const float pxf = static_cast<float>(x) + 0.5f;
            float w0 = edge(v1.x, v1.y, v2.x, v2.y, pxf, py) * inv;
            float w1 = edge(v2.x, v2.y, v0.x, v0.y, pxf, py) * inv;
            float w2 = edge(v0.x, v0.y, v1.x, v1.y, pxf, py) * inv;
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            if ((w0 == 0 && !t0) || (w1 == 0 && !t1) || (w2 == 0 && !t2)) continue;

            Rgba s{w0 * v0.r + w1 * v1.r + w2 * v2.r, w0 * v0.g + w1 * v1.g + w2 * v2.g,
                   w0 * v0.b + w1 * v1.b + w2 * v2.b, w0 * v0.a + w1 * v1.a + w2 * v2.a};
            if (sampler) {
                const Rgba t = sampler->sample(w0 * v0.u + w1 * v1.u + w2 * v2.u, w0 * v0.v + w1 * v1.v + w2 * v2.v);
                s = {s.r * t.r, s.g * t.g, s.b * t.b, s.a * t.a};
            }
            // An added colour can still brighten the target with zero alpha, so only the normal
            // blend skips here.
            if (s.a <= 0.0f && blend == DrawBlend::Normal) continue;

            std::uint32_t& dp = px[static_cast<std::size_t>(y) * static_cast<std::size_t>(W) + x];
            // A target without transparency counts as opaque whatever its top byte holds.
            const Rgba d = premulTexel(opaque ? (dp | 0xFF000000u) : dp);
            Rgba o;
            if (blend == DrawBlend::Add) {
                o = {std::min(1.0f, d.r + s.r), std::min(1.0f, d.g + s.g), std::min(1.0f, d.b + s.b),
                     std::min(1.0f, d.a + s.a)};
            } else {
                const float k = 1.0f - s.a;
                o = {s.r + d.r * k, s.g + d.g * k, s.b + d.b * k, s.a + d.a * k};
            }
            if (opaque) o.a = 1.0f;
            if (o.a <= 0.0f) {
                dp = 0;
                continue;
            }
            // Back to straight alpha: half-covering red on a clear pixel is 0.5 in both red and
            // alpha, and is stored as red 255, alpha 128.
            const float ia = 1.0f / o.a;
            dp = (static_cast<std::uint32_t>(toByte(o.a)) << 24) | (static_cast<std::uint32_t>(toByte(o.r * ia)) << 16) |
                 (static_cast<std::uint32_t>(toByte(o.g * ia)) << 8) | toByte(o.b * ia);
        }
    }
}

}  // namespace

void CpuRasterizer::draw(const DrawList& list, Image& target, bool forceSmoothing) {
    if (target.width() <= 0 || target.height() <= 0 || list.empty()) return;
    const auto& vs = list.vertices();
    const auto& is = list.indices();
    for (const DrawBatch& b : list.batches()) {
        if (b.texture.kind == TextureSource::Kind::GlTexture || b.texture.kind == TextureSource::Kind::GlFramebuffer)
            continue;
        std::optional<Sampler> sampler;
        if (b.texture.kind == TextureSource::Kind::Image) {
            if (!b.texture.image || b.texture.image->width() <= 0 || b.texture.image->height() <= 0) continue;
            // Drawing an image into itself reads pixels as they are being changed; accept it.
            sampler.emplace(*b.texture.image, b.smoothing || forceSmoothing);
        }
        const std::uint32_t end = b.firstIndex + b.indexCount;
        // A trailing group of fewer than three indices is ignored.
        for (std::uint32_t i = b.firstIndex; i + 3 <= end && i + 2 < is.size(); i += 3) {
            rasterTriangle(vs[is[i]], vs[is[i + 1]], vs[is[i + 2]], sampler ? &*sampler : nullptr, b.blend, target);
        }
    }
    target.markChanged();
}

void drawNodeInto(Image& target, const Node2D& node, const Matrix2D& matrix, bool smoothing) {
    DrawList list;
    node.emit(list, matrix, 1.0);
    CpuRasterizer::draw(list, target, smoothing);
}

}  // namespace wk
