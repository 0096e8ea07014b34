#pragma once

#include <cstdint>
#include <memory>
#include <functional>
#include <unordered_map>
#include <vector>

namespace wk {

class CubeTexture;
class Image;
class Texture;

// GL textures for the scene's Texture records. A texture uploads again when its own version, its
// image, or the image's version changed (bitmap textures the game draws into). Placeholders and
// textures without pixels sample a shared opaque white texture. Textures that show one image at
// one version (pictures not painted yet) share one GL texture.
class GpuTextureCache {
public:
    GpuTextureCache() = default;
    ~GpuTextureCache();
    GpuTextureCache(const GpuTextureCache&) = delete;
    GpuTextureCache& operator=(const GpuTextureCache&) = delete;

    // GL name to sample for texture (the white texture for null); sets mipmapped.
    unsigned get(const Texture* texture, std::uint64_t frame, bool& mipmapped);
    // GL cube map for a sky box texture (faces +x, -x, +y, -y, +z, -z); 0 when a face is missing.
    unsigned getCube(const CubeTexture* cube, std::uint64_t frame);
    // Frees uploads not used since frame - maxAge, and those whose image is gone.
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
        bool shared = false;  // its name is listed in uploads_ for others to use
        std::uint64_t lastUsedFrame = 0;
    };
    unsigned white();
    // Lets go of an entry's GL texture, deleting it when no other entry samples it.
    void release(Entry& e);
    void upload(const Image& image, bool mipmap, unsigned name);

    struct CubeEntry {
        unsigned name = 0;
        std::uint64_t version = 0;
        std::uint64_t faceVersions[6] = {0, 0, 0, 0, 0, 0};
        const Image* faces[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
        std::uint64_t lastUsedFrame = 0;
    };

    std::unordered_map<const Texture*, Entry> entries_;
    // Uploads of an image at a version (versions are unique across images), by mipmapping.
    struct UploadKey {
        const Image* image;
        std::uint64_t version;
        bool mipmapped;
        bool operator==(const UploadKey&) const = default;
    };
    struct UploadKeyHash {
        std::size_t operator()(const UploadKey& k) const {
            return std::hash<std::uint64_t>()(k.version * 2 + (k.mipmapped ? 1 : 0));
        }
    };
    std::unordered_map<UploadKey, unsigned, UploadKeyHash> uploads_;
    std::unordered_map<unsigned, int> users_;  // entries sampling each GL name
    std::unordered_map<const CubeTexture*, CubeEntry> cubes_;
    unsigned white_ = 0;
    bool storageKnown_ = false;
    bool storage_ = false;  // immutable texture storage is there
    std::vector<std::uint32_t> mipScratch_[2];  // the level being made and the one above it
};

}  // namespace wk
