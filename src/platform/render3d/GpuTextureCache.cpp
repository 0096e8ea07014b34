#include "platform/render3d/GpuTextureCache.h"

#include "platform/image/Image.h"
#include "platform/image/MipChain.h"
#include "platform/scene/Texture.h"

#include <epoxy/gl.h>

#include <vector>

namespace wk {

GpuTextureCache::~GpuTextureCache() { clear(); }

void GpuTextureCache::clear() {
    for (auto& [name, users] : users_) glDeleteTextures(1, &name);
    users_.clear();
    uploads_.clear();
    entries_.clear();
    for (auto& [cube, e] : cubes_)
        if (e.name) glDeleteTextures(1, &e.name);
    cubes_.clear();
    if (white_) glDeleteTextures(1, &white_);
    white_ = 0;
}

void GpuTextureCache::evict(std::uint64_t frame, std::uint64_t maxAge) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // A texture holds its image, so an image gone means its texture went or shows another
        // one: the upload can go at once (a level's textures die with the level).
        if (frame - it->second.lastUsedFrame > maxAge || (it->second.name != 0 && it->second.image.expired())) {
            release(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = cubes_.begin(); it != cubes_.end();) {
        if (frame - it->second.lastUsedFrame > maxAge) {
            if (it->second.name) glDeleteTextures(1, &it->second.name);
            it = cubes_.erase(it);
        } else {
            ++it;
        }
    }
}

void GpuTextureCache::release(Entry& e) {
    if (e.name == 0) return;
    if (--users_[e.name] <= 0) {
        users_.erase(e.name);
        if (e.shared) uploads_.erase({e.imageAddress, e.imageVersion, e.mipmapped});
        glDeleteTextures(1, &e.name);
    }
    e.name = 0;
    e.shared = false;
}

unsigned GpuTextureCache::white() {
    if (white_ == 0) {
        const std::vector<std::uint32_t> pixels(8 * 8, 0xFFFFFFFFu);
        glGenTextures(1, &white_);
        glBindTexture(GL_TEXTURE_2D, white_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 8, 8, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
    }
    return white_;
}

void GpuTextureCache::upload(const Image& image, bool mipmap, unsigned name) {
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // 0xAARRGGBB words are BGRA with the reversed packed type on every byte order.
    int width = image.width(), height = image.height();
    const int levels = mipmap ? MipChain::levelsBelow(width, height) : 0;
    // Every name is uploaded once, so storage of all levels is made in one go where it can be.
    if (!storageKnown_) {
        storage_ = epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_texture_storage");
        storageKnown_ = true;
    }
    const bool storage = storage_;
    if (storage) glTexStorage2D(GL_TEXTURE_2D, levels + 1, GL_RGBA8, width, height);
    const auto level = [storage](int index, int w, int h, const std::uint32_t* pixels) {
        if (storage) {
            glTexSubImage2D(GL_TEXTURE_2D, index, 0, 0, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
        } else {
            glTexImage2D(GL_TEXTURE_2D, index, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
        }
    };
    level(0, width, height, image.pixels());
    // The levels are made here rather than by glGenerateMipmap: a software driver draws and
    // waits for each level, which made the first frame of a level mostly mipmapping.
    const std::uint32_t* above = image.pixels();
    for (int i = 1; i <= levels; ++i) {
        std::vector<std::uint32_t>& below = mipScratch_[i % 2];
        int belowWidth = 0, belowHeight = 0;
        MipChain::halve(above, width, height, below, belowWidth, belowHeight);
        level(i, belowWidth, belowHeight, below.data());
        above = below.data();
        width = belowWidth;
        height = belowHeight;
    }
}

unsigned GpuTextureCache::get(const Texture* texture, std::uint64_t frame, bool& mipmapped) {
    mipmapped = false;
    if (!texture) return white();
    const std::shared_ptr<Image>& image = texture->sharedImage();
    if (!image || image->width() <= 0 || image->height() <= 0) return white();

    Entry& e = entries_[texture];
    e.lastUsedFrame = frame;
    const bool stale = e.name == 0 || e.textureVersion != texture->version() || e.image.lock() != image ||
                       e.imageAddress != image.get() || e.imageVersion != image->version();
    if (stale) {
        // Asset textures are mip-mapped; bitmaps only when asked, since they may change often.
        const bool mipmap = texture->kind() == Texture::Kind::Asset || texture->mipmap();
        // Only the texture's own version moved on: it was changed through the texture, so it
        // gets an upload of its own.
        const bool ownChange = e.name != 0 && e.textureVersion != texture->version() && e.image.lock() == image &&
                               e.imageAddress == image.get() && e.imageVersion == image->version();
        const UploadKey key{image.get(), image->version(), mipmap};
        release(e);
        const auto known = ownChange ? uploads_.end() : uploads_.find(key);
        if (known != uploads_.end()) {
            e.name = known->second;
            e.shared = true;
        } else {
            glGenTextures(1, &e.name);
            upload(*image, mipmap, e.name);
            e.shared = !ownChange;
            if (e.shared) uploads_.emplace(key, e.name);
        }
        ++users_[e.name];
        e.mipmapped = mipmap;
        e.textureVersion = texture->version();
        e.image = image;
        e.imageAddress = image.get();
        e.imageVersion = image->version();
    }
    mipmapped = e.mipmapped;
    return e.name;
}

unsigned GpuTextureCache::getCube(const CubeTexture* cube, std::uint64_t frame) {
    if (!cube) return 0;
    int size = 0;
    for (int i = 0; i < 6; ++i) {
        const Image* f = cube->face(i);
        // Cube faces must be square and of one size.
        if (!f || f->width() <= 0 || f->width() != f->height() || (size != 0 && f->width() != size)) return 0;
        size = f->width();
    }
    CubeEntry& e = cubes_[cube];
    e.lastUsedFrame = frame;
    bool stale = e.name == 0 || e.version != cube->version();
    for (int i = 0; i < 6; ++i)
        stale = stale || e.faces[i] != cube->face(i) || e.faceVersions[i] != cube->face(i)->version();
    if (stale) {
        if (e.name == 0) glGenTextures(1, &e.name);
        glBindTexture(GL_TEXTURE_CUBE_MAP, e.name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        for (int i = 0; i < 6; ++i) {
            const Image* f = cube->face(i);
            glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(i), 0, GL_RGBA8, size, size, 0, GL_BGRA,
                         GL_UNSIGNED_INT_8_8_8_8_REV, f->pixels());
            e.faces[i] = f;
            e.faceVersions[i] = f->version();
        }
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
        e.version = cube->version();
    }
    return e.name;
}

}  // namespace wk
