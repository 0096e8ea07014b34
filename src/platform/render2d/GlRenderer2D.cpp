/*
 * Draws a DrawList in three steps: planning, upload and submission. Planning brings the images'
 * textures up to date, marks which vertices sample a texture and joins neighbouring batches into
 * fewer draw calls; the vertices, marks and indices then go to the GPU, and the planned draws run
 * in list order. The plan and the marks are members rebuilt by planning, so it must come before
 * the upload. A frame counter stamps used textures, and those idle too long are deleted at the end
 * of a render.
 */
#include "platform/render2d/GlRenderer2D.h"

#include "platform/gl/GlProgram.h"

#include <epoxy/gl.h>

#include <string>

#include "platform/image/Image.h"

namespace wk {

namespace {

constexpr std::uint64_t kEvictAfterFrames = 30;

// Maps stage pixels to clip space with y turned over: with a viewport 800 wide, x 0, 400 and 800
// become -1, 0 and 1, and y 0 lands at the top. The flip uniform mirrors v for textures stored the
// other way up.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
layout(location = 3) in float aTextured;
uniform vec2 uViewport;
uniform int uFlipY;
out vec2 vUv;
out vec4 vColour;
flat out float vTextured;
void main() {
    gl_Position = vec4(aPos.x / uViewport.x * 2.0 - 1.0, 1.0 - aPos.y / uViewport.y * 2.0, 0.0, 1.0);
    vUv = uFlipY != 0 ? vec2(aUv.x, 1.0 - aUv.y) : aUv;
    vColour = aColour;
    vTextured = aTextured;
}
)";

const char* kFragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColour;
flat in float vTextured;
uniform sampler2D uTexture;
out vec4 fragColour;
void main() {
    fragColour = vTextured > 0.5 ? texture(uTexture, vUv) * vColour : vColour;
}
)";


}  // namespace

GlRenderer2D::GlRenderer2D() {
    program_ = std::make_unique<GlProgram>(kVertexShader, kFragmentShader);
    uViewport_ = program_->uniform("uViewport");
    uFlipY_ = program_->uniform("uFlipY");
    program_->use();
    glUniform1i(program_->uniform("uTexture"), 0);

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glGenBuffers(1, &texturedVbo_);
    // The vertex array records the attribute layouts, the buffer each attribute reads and the
    // index buffer binding, so render() only has to bind it. Growing a buffer later keeps its
    // name, and the recorded setup stays valid.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(DrawVertex), reinterpret_cast<void*>(offsetof(DrawVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(DrawVertex), reinterpret_cast<void*>(offsetof(DrawVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(DrawVertex), reinterpret_cast<void*>(offsetof(DrawVertex, r)));
    glBindBuffer(GL_ARRAY_BUFFER, texturedVbo_);
    glEnableVertexAttribArray(3);
    // Normalised bytes reach the shader as 0.0 or 1.0, which it splits at 0.5.
    glVertexAttribPointer(3, 1, GL_UNSIGNED_BYTE, GL_TRUE, 1, nullptr);
    glBindVertexArray(0);

    // A sampler object overrides the texture's own filter settings, so one cached texture can be
    // drawn nearest in one call and smooth in the next without being changed.
    glGenSamplers(2, samplers_);
    for (int i = 0; i < 2; ++i) {
        const GLint filter = i == 0 ? GL_NEAREST : GL_LINEAR;
        glSamplerParameteri(samplers_[i], GL_TEXTURE_MIN_FILTER, filter);
        glSamplerParameteri(samplers_[i], GL_TEXTURE_MAG_FILTER, filter);
        glSamplerParameteri(samplers_[i], GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(samplers_[i], GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
}

GlRenderer2D::~GlRenderer2D() {
    for (auto& [img, t] : textures_) glDeleteTextures(1, &t.name);
    glDeleteSamplers(2, samplers_);
    glDeleteBuffers(1, &ibo_);
    glDeleteBuffers(1, &texturedVbo_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
    program_.reset();
}

void GlRenderer2D::clear(int width, int height, std::uint32_t rgb) {
    glViewport(0, 0, width, height);
    // glClear obeys the scissor but not the viewport; a scissor left on would keep part of the
    // target from being cleared.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
                 static_cast<float>(rgb & 0xFF) / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

unsigned GlRenderer2D::textureFor(const Image& image) {
    // A new image gets an empty entry whose name 0 forces the upload below. The frame stamp is set
    // on hits too, or a texture in steady use would be evicted.
    Texture& t = textures_[&image];
    t.lastFrame = frame_;
    if (t.name != 0 && t.version == image.version() && t.width == image.width() && t.height == image.height())
        return t.name;

    // Upload premultiplied RGBA so that bilinear filtering does not bleed colour from clear texels.
    const int w = image.width(), h = image.height();
    scratch_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    const std::uint32_t* src = image.pixels();
    for (std::size_t i = 0; i < scratch_.size(); ++i) {
        const std::uint32_t p = src[i];
        const std::uint32_t a = p >> 24;
        // Adding 127 rounds to nearest: channel 100 with alpha 130 gives 13127 / 255 = 51, where
        // plain division would give 50.
        const std::uint32_t r = (((p >> 16) & 0xFF) * a + 127) / 255;
        const std::uint32_t g = (((p >> 8) & 0xFF) * a + 127) / 255;
        const std::uint32_t b = ((p & 0xFF) * a + 127) / 255;
        // Bytes R, G, B, A in memory.
        scratch_[i] = r | (g << 8) | (b << 16) | (a << 24);
    }
    if (t.name == 0) glGenTextures(1, &t.name);
    glBindTexture(GL_TEXTURE_2D, t.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (t.width == w && t.height == h) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, scratch_.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, scratch_.data());
        // Only level 0 is filled; naming it the last level makes the texture complete without
        // mipmaps.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    }
    t.version = image.version();
    t.width = w;
    t.height = h;
    ++uploads_;
    return t.name;
}

void GlRenderer2D::evictUnused() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // With a limit of 30, an image last drawn in frame 10 goes at the end of frame 41.
        // Textures used in the current frame have a difference of 0 and stay.
        if (frame_ - it->second.lastFrame > kEvictAfterFrames) {
            glDeleteTextures(1, &it->second.name);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

// Turns batches into draws, keeping their order because later ones cover earlier ones. A fill with
// indices 0 to 5 followed by text with indices 6 to 17 becomes one draw of 18 indices with the
// text's texture.
void GlRenderer2D::planDraws(const DrawList& list) {
    draws_.clear();
    textured_.assign(list.vertices().size(), 0);
    const std::vector<std::uint32_t>& indices = list.indices();
    for (std::size_t i = 0; i < list.batches().size(); ++i) {
        const DrawBatch& b = list.batches()[i];
        if (b.indexCount == 0) continue;
        Draw d;
        d.firstIndex = b.firstIndex;
        d.indexCount = b.indexCount;
        d.blend = b.blend;
        d.smoothing = b.smoothing;
        d.flipY = b.texture.flipY;
        if (b.texture.kind == TextureSource::Kind::GlFramebuffer) {
            d.copyOf = i;
            draws_.push_back(d);
            continue;
        }
        if (b.texture.kind == TextureSource::Kind::Image) {
            if (!b.texture.image || b.texture.image->width() <= 0 || b.texture.image->height() <= 0) continue;
            d.texture = textureFor(*b.texture.image);
        } else if (b.texture.kind == TextureSource::Kind::GlTexture) {
            d.texture = b.texture.glTexture;
        }
        // The mark belongs to the vertex, not the batch, so a vertex shared between a textured and
        // an untextured batch would sample in both.
        if (d.texture != 0)
            for (std::uint32_t k = b.firstIndex; k < b.firstIndex + b.indexCount; ++k) textured_[indices[k]] = 255;
        // Vertices say whether they sample, so neighbouring batches that differ only in that
        // (text over its backing fills) draw in one call, in the same order.
        if (!draws_.empty()) {
            // An untextured side fits whatever texture the other has, since its vertices do not
            // sample; two textured sides must agree on texture, flip and filter.
            Draw& last = draws_.back();
            const bool sameSampling = d.texture == 0 || last.texture == 0 ||
                                      (d.texture == last.texture && d.flipY == last.flipY && d.smoothing == last.smoothing);
            // One glDrawElements call reads a single unbroken index range with one blend mode, so
            // a gap, a blend change or a copy in between starts a new draw.
            if (last.copyOf == kNoCopy && last.blend == d.blend && sameSampling &&
                last.firstIndex + last.indexCount == d.firstIndex) {
                last.indexCount += d.indexCount;
                // A run that began untextured takes the sampling state of the first textured batch
                // to join it.
                if (last.texture == 0) {
                    last.texture = d.texture;
                    last.flipY = d.flipY;
                    last.smoothing = d.smoothing;
                }
                continue;
            }
        }
        draws_.push_back(d);
    }
}

void GlRenderer2D::render(const DrawList& list, int width, int height) {
    // The counter advances and eviction runs even when nothing is drawn, so idle textures still
    // age out.
    ++frame_;
    if (width > 0 && height > 0 && !list.empty()) {
        glActiveTexture(GL_TEXTURE0);  // uploads bind to the active unit
        planDraws(list);
        glViewport(0, 0, width, height);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_SCISSOR_TEST);
        glEnable(GL_BLEND);
        program_->use();
        glUniform2f(uViewport_, static_cast<float>(width), static_cast<float>(height));
        glBindVertexArray(vao_);

        const std::size_t vb = list.vertices().size() * sizeof(DrawVertex);
        const std::size_t ib = list.indices().size() * sizeof(std::uint32_t);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        // Room for twice the need is reserved so that a slowly growing list does not reallocate
        // every frame; needing 1000 bytes reserves 2000. The reserve does not shrink again.
        if (vb > vboBytes_) {
            vboBytes_ = vb * 2;
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes_), nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vb), list.vertices().data());
        glBindBuffer(GL_ARRAY_BUFFER, texturedVbo_);
        if (textured_.size() > texturedBytes_) {
            texturedBytes_ = textured_.size() * 2;
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(texturedBytes_), nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(textured_.size()), textured_.data());
        // This binding is stored in the bound vertex array, so vao_ has to be bound first.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        if (ib > iboBytes_) {
            iboBytes_ = ib * 2;
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(iboBytes_), nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ib), list.indices().data());

        for (const Draw& d : draws_) {
            if (d.copyOf != kNoCopy) {
                copyFramebuffer(list, list.batches()[d.copyOf], height);
                continue;
            }
            if (d.blend == DrawBlend::Add) {
                glBlendFunc(GL_ONE, GL_ONE);
            } else {
                // Source colour is already multiplied by its alpha; GL_SRC_ALPHA here would apply
                // it twice.
                glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            }
            glUniform1i(uFlipY_, d.flipY ? 1 : 0);
            glBindTexture(GL_TEXTURE_2D, d.texture);
            glBindSampler(0, samplers_[d.smoothing ? 1 : 0]);
            // The last argument is a byte offset into the index buffer: first index 6 is offset
            // 24.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<std::uintptr_t>(d.firstIndex) * sizeof(std::uint32_t)));
            ++drawCalls_;
        }
        // Left bound, the sampler would override the filtering of whatever is drawn through unit 0
        // afterwards.
        glBindSampler(0, 0);
        glBindVertexArray(0);
        glDisable(GL_BLEND);
    }
    evictUnused();
}

// A blit writes the pixels as they are, so only opaque, unscaled sources come this way; the
// scissor and the bound draw framebuffer apply as for a draw.
void GlRenderer2D::copyFramebuffer(const DrawList& list, const DrawBatch& batch, int height) {
    const Rect2D r = list.copyRect(batch);
    const GLint x0 = static_cast<GLint>(r.x);
    // With height 600, a rectangle from y 100 to 300 starts at GL row 300.
    const GLint y0 = height - static_cast<GLint>(r.bottom());  // GL rows run bottom-up
    GLint previousRead = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, batch.texture.glTexture);
    // Source and destination have the same size, taken from the texture source rather than the
    // rectangle, so nothing is scaled.
    glBlitFramebuffer(0, 0, batch.texture.glWidth, batch.texture.glHeight, x0, y0, x0 + batch.texture.glWidth,
                      y0 + batch.texture.glHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousRead));
}

// Reads from the bound read framebuffer into client memory, which waits for pending drawing to
// finish. Bytes arrive as R, G, B, A and are packed as ARGB with the alpha replaced by 255.
std::unique_ptr<Image> GlRenderer2D::readPixels(int width, int height) {
    auto img = std::make_unique<Image>(width, height, false, 0xFF000000u);
    std::vector<std::uint8_t> buf(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, buf.data());
    std::uint32_t* px = img->mutablePixels();
    for (int y = 0; y < height; ++y) {
        // GL rows run bottom-up.
        const std::uint8_t* row = buf.data() + static_cast<std::size_t>(height - 1 - y) * width * 4;
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = row + static_cast<std::size_t>(x) * 4;
            px[static_cast<std::size_t>(y) * width + x] =
                0xFF000000u | (static_cast<std::uint32_t>(p[0]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[2];
        }
    }
    img->markChanged();
    return img;
}

}  // namespace wk
