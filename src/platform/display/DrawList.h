#pragma once

#include <cstdint>
#include <vector>

#include "platform/display/Matrix2D.h"

namespace wk {

class Image;

enum class DrawBlend : std::uint8_t { Normal, Add };

// What a textured batch samples. An Image is uploaded (and re-uploaded when its version changes)
// by the GL backend and sampled directly by the CPU backend; an external GL texture (the 3D view's
// colour buffer) is drawn only by the GL backend. An external GL framebuffer is copied pixel for
// pixel into the frame (multisampled ones resolved on the way), skipping a texture and a draw.
struct TextureSource {
    enum class Kind : std::uint8_t { None, Image, GlTexture, GlFramebuffer };
    Kind kind = Kind::None;
    const Image* image = nullptr;
    unsigned glTexture = 0;  // a framebuffer's name for GlFramebuffer
    int glWidth = 0;   // size of an external texture, for the CPU backend's placeholder
    int glHeight = 0;
    bool flipY = false;  // GL render targets have their origin at the bottom

    static TextureSource none() { return {}; }
    static TextureSource fromImage(const Image* img) { TextureSource t; t.kind = Kind::Image; t.image = img; return t; }
    static TextureSource fromGl(unsigned name, int w, int h, bool flipY = true) {
        TextureSource t; t.kind = Kind::GlTexture; t.glTexture = name; t.glWidth = w; t.glHeight = h; t.flipY = flipY;
        return t;
    }
    static TextureSource fromGlFramebuffer(unsigned name, int w, int h) {
        TextureSource t = fromGl(name, w, h, false); t.kind = Kind::GlFramebuffer;
        return t;
    }
    bool operator==(const TextureSource& o) const {
        return kind == o.kind && image == o.image && glTexture == o.glTexture && flipY == o.flipY;
    }
};

// Stage-space vertex. Colour is premultiplied RGBA in 0..1; for textured batches it multiplies
// the (premultiplied) texel.
struct DrawVertex {
    float x, y;
    float u, v;
    float r, g, b, a;
};

struct DrawBatch {
    TextureSource texture;
    bool smoothing = false;
    DrawBlend blend = DrawBlend::Normal;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

struct PremulColour {
    float r = 0, g = 0, b = 0, a = 0;
    // rgb as 0xRRGGBB, alpha 0..1.
    static PremulColour fromRgb(std::uint32_t rgb, double alpha);
};

// The flat list nodes emit into: indexed triangles, grouped in batches that share one texture,
// smoothing flag and blend mode. Both backends draw it; the list keeps its storage between
// frames so composing allocates nothing once warm.
class DrawList {
public:
    void clear();

    // Untextured triangles, vertices already in stage space.
    void addTriangle(Point2D p0, Point2D p1, Point2D p2, const PremulColour& colour);
    // A quad of the source's [u0,u1]x[v0,v1] mapped through matrix onto the local rectangle rect.
    void addTexturedQuad(const TextureSource& texture, bool smoothing, const Matrix2D& matrix, const Rect2D& rect,
                         float u0, float v0, float u1, float v1, const PremulColour& tint);
    void addColourQuad(const Matrix2D& matrix, const Rect2D& rect, const PremulColour& colour);
    // An opaque copy of a whole GL framebuffer (TextureSource::fromGlFramebuffer) with its top-left
    // at the stage pixel (x, y); its own batch, whose quad covers the destination.
    void addFramebufferCopy(const TextureSource& framebuffer, int x, int y);
    // The destination of a framebuffer-copy batch, in stage pixels.
    Rect2D copyRect(const DrawBatch& batch) const;
    // Whether the first batch is a copy covering the whole width x height frame, so nothing
    // below it (a clear) can show.
    bool opensWithFullCopy(int width, int height) const;

    // Low-level: reserve vertices and indices in the batch for (texture, smoothing, blend).
    // Returns the index of the first new vertex.
    std::uint32_t beginPrimitive(const TextureSource& texture, bool smoothing, std::uint32_t vertexCount);
    void pushVertex(const DrawVertex& v) { vertices_.push_back(v); }
    void pushIndex(std::uint32_t i);

    void setBlend(DrawBlend mode) { blend_ = mode; }
    DrawBlend blend() const { return blend_; }

    const std::vector<DrawVertex>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    const std::vector<DrawBatch>& batches() const { return batches_; }
    bool empty() const { return indices_.empty(); }

private:
    std::vector<DrawVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<DrawBatch> batches_;
    DrawBlend blend_ = DrawBlend::Normal;
};

}  // namespace wk
