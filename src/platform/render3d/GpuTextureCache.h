#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace wk {

class Image;
class Texture;

// GL textures for the scene's Texture records. A texture uploads again when its own version, its
// image, or the image's version changed (bitmap textures the game draws into). Placeholders and
// textures without pixels sample a shared opaque white texture.
class GpuTextureCache {
public:
    GpuTextureCache() = default;
    ~GpuTextureCache();
    GpuTextureCache(const GpuTextureCache&) = delete;
    GpuTextureCache& operator=(const GpuTextureCache&) = delete;

    // GL name to sample for texture (the white texture for null); sets mipmapped.
    unsigned get(const Texture* texture, std::uint64_t frame, bool& mipmapped);
    void evict(std::uint64_t frame, std::uint64_t maxAge);
    void clear();
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        unsigned name = 0;
        std::uint64_t textureVersion = 0;
        std::weak_ptr<Image> image;
        const Image* imageAddress = nullptr;
        std::uint64_t imageVersion = 0;
        bool mipmapped = false;
        std::uint64_t lastUsedFrame = 0;
    };
    unsigned white();
    static void upload(const Image& image, bool mipmap, unsigned name);

    std::unordered_map<const Texture*, Entry> entries_;
    unsigned white_ = 0;
};

}  // namespace wk
