#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace wk {

class Image;

// A texture record the renderer uploads. It shows an image: an asset PNG (mip-mapped, named by
// its asset id) or a bitmap the game draws into. The renderer re-uploads when version() or the
// image's own version() changed. A placeholder has no image and draws as opaque white (8 x 8);
// its alpha flag tells materials whether to expect transparency.
class Texture {
public:
    enum class Kind { Asset, Bitmap, Placeholder };

    static std::unique_ptr<Texture> fromAsset(std::string id, std::shared_ptr<Image> image,
                                              bool hasAlpha);
    static std::unique_ptr<Texture> fromBitmap(std::shared_ptr<Image> image, bool hasAlpha,
                                               bool mipmap = false);
    static std::unique_ptr<Texture> placeholder(std::string name, bool hasAlpha);
    // A bitmap texture over a new 8 x 8 white image (the sample textures of the materials).
    static std::unique_ptr<Texture> whiteSample(bool hasAlpha);

    Kind kind() const { return kind_; }
    const std::string& name() const { return name_; }
    Image* image() const { return image_.get(); }
    const std::shared_ptr<Image>& sharedImage() const { return image_; }
    bool hasAlpha() const { return hasAlpha_; }
    bool mipmap() const { return mipmap_; }
    std::uint64_t version() const { return version_; }

    // Replaces the image (an asset arriving for a placeholder, a new bitmap).
    void setImage(std::shared_ptr<Image> image);
    // The pixels changed: upload again before the next draw.
    void markChanged() { ++version_; }

private:
    Texture(Kind kind, std::string name, std::shared_ptr<Image> image, bool hasAlpha, bool mipmap);
    Kind kind_;
    std::string name_;
    std::shared_ptr<Image> image_;
    bool hasAlpha_;
    bool mipmap_;
    std::uint64_t version_ = 1;
};

// Six square faces for the sky box, in the order +x, -x, +y, -y, +z, -z.
class CubeTexture {
public:
    CubeTexture(std::string name, std::array<std::shared_ptr<Image>, 6> faces);

    const std::string& name() const { return name_; }
    Image* face(int i) const { return faces_[static_cast<std::size_t>(i)].get(); }
    std::uint64_t version() const { return version_; }
    void markChanged() { ++version_; }

private:
    std::string name_;
    std::array<std::shared_ptr<Image>, 6> faces_;
    std::uint64_t version_ = 1;
};

}  // namespace wk
