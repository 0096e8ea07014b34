/*
 * Collects a frame's shapes as stage-space vertices, triangle indices and batches, in paint order.
 * Each shape goes through beginPrimitive, which picks or opens the batch, then pushes its vertices
 * and then its indices, counted from the returned base. A shape can join only the last batch,
 * since joining an earlier one would change what is painted over what. Index values are positions
 * in the whole vertex list, not offsets within a batch.
 */
#include "platform/display/DrawList.h"

#include <algorithm>

namespace wk {

// Example: 0xFF8000 at alpha 0.5 gives about (0.5, 0.251, 0, 0.5); alpha outside 0..1 is clamped
// first.
PremulColour PremulColour::fromRgb(std::uint32_t rgb, double alpha) {
    const float a = static_cast<float>(std::clamp(alpha, 0.0, 1.0));
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f * a, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f * a,
            static_cast<float>(rgb & 0xFF) / 255.0f * a, a};
}

void DrawList::clear() {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
    // The blend mode is reset too, so an Add left set does not carry into the next frame.
    blend_ = DrawBlend::Normal;
}

std::uint32_t DrawList::beginPrimitive(const TextureSource& texture, bool smoothing, std::uint32_t vertexCount) {
    // Smoothing means nothing without a texture, so untextured runs always merge.
    if (texture.kind == TextureSource::Kind::None) smoothing = false;
    if (batches_.empty() || !(batches_.back().texture == texture) || batches_.back().smoothing != smoothing ||
        batches_.back().blend != blend_) {
        DrawBatch b;
        b.texture = texture;
        b.smoothing = smoothing;
        b.blend = blend_;
        b.firstIndex = static_cast<std::uint32_t>(indices_.size());
        batches_.push_back(b);
    }
    // Grow geometrically: an exact reserve per primitive would reallocate every time.
    const std::size_t need = vertices_.size() + vertexCount;
    if (need > vertices_.capacity()) vertices_.reserve(std::max(need, vertices_.capacity() * 2));
    return static_cast<std::uint32_t>(vertices_.size());
}

// Needs an open batch, so beginPrimitive must have run since the last clear.
void DrawList::pushIndex(std::uint32_t i) {
    indices_.push_back(i);
    ++batches_.back().indexCount;
}

void DrawList::addTriangle(Point2D p0, Point2D p1, Point2D p2, const PremulColour& c) {
    const std::uint32_t base = beginPrimitive(TextureSource::none(), false, 3);
    for (const Point2D& p : {p0, p1, p2})
        pushVertex({static_cast<float>(p.x), static_cast<float>(p.y), 0.0f, 0.0f, c.r, c.g, c.b, c.a});
    pushIndex(base);
    pushIndex(base + 1);
    pushIndex(base + 2);
}

void DrawList::addTexturedQuad(const TextureSource& texture, bool smoothing, const Matrix2D& m, const Rect2D& rect,
                               float u0, float v0, float u1, float v1, const PremulColour& c) {
    const std::uint32_t base = beginPrimitive(texture, smoothing, 4);
    const Point2D p0 = m.apply({rect.x, rect.y});
    const Point2D p1 = m.apply({rect.right(), rect.y});
    const Point2D p2 = m.apply({rect.right(), rect.bottom()});
    const Point2D p3 = m.apply({rect.x, rect.bottom()});
    auto fx = [](double v) { return static_cast<float>(v); };
    pushVertex({fx(p0.x), fx(p0.y), u0, v0, c.r, c.g, c.b, c.a});
    pushVertex({fx(p1.x), fx(p1.y), u1, v0, c.r, c.g, c.b, c.a});
    pushVertex({fx(p2.x), fx(p2.y), u1, v1, c.r, c.g, c.b, c.a});
    pushVertex({fx(p3.x), fx(p3.y), u0, v1, c.r, c.g, c.b, c.a});
    // Two triangles sharing the p0-p2 diagonal. copyRect relies on this order: the first index is
    // the top-left corner and the third the bottom-right.
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) pushIndex(base + i);
}

void DrawList::addFramebufferCopy(const TextureSource& framebuffer, int x, int y) {
    // Never merged with a neighbour: the GL backend copies once per batch.
    batches_.push_back(DrawBatch{framebuffer, false, blend_, static_cast<std::uint32_t>(indices_.size()), 0});
    // The batch just opened has this same texture, smoothing and blend, so beginPrimitive puts the
    // quad into it instead of opening another.
    addTexturedQuad(framebuffer, false, Matrix2D::translation(x, y), {0, 0, double(framebuffer.glWidth), double(framebuffer.glHeight)},
                    0, 0, 1, 1, PremulColour{1, 1, 1, 1});
}

Rect2D DrawList::copyRect(const DrawBatch& batch) const {
    // The far corner is the batch's third index, so with fewer than three the read below would
    // leave the batch.
    if (batch.indexCount < 3) return {};
    const DrawVertex& first = vertices_[indices_[batch.firstIndex]];
    const DrawVertex& far = vertices_[indices_[batch.firstIndex + 2]];
    return {first.x, first.y, double(far.x) - first.x, double(far.y) - first.y};
}

bool DrawList::opensWithFullCopy(int width, int height) const {
    if (batches_.empty() || batches_.front().texture.kind != TextureSource::Kind::GlFramebuffer) return false;
    const Rect2D r = copyRect(batches_.front());
    // A copy at (0, 0) as large as the frame passes; one shifted to x = 1 leaves a column
    // uncovered and fails.
    return r.x <= 0 && r.y <= 0 && r.right() >= width && r.bottom() >= height;
}

void DrawList::addColourQuad(const Matrix2D& m, const Rect2D& rect, const PremulColour& c) {
    addTexturedQuad(TextureSource::none(), false, m, rect, 0, 0, 0, 0, c);
}

}  // namespace wk
