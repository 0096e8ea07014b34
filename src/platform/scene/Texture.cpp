/*
 * Creates texture records through factories that all end in one private constructor, and counts
 * image replacements so that the renderer knows when to upload again.
 */
#include "platform/scene/Texture.h"

#include "platform/image/Image.h"

namespace wk {

Texture::Texture(Kind kind, std::string name, std::shared_ptr<Image> image, bool hasAlpha, bool mipmap)
    : kind_(kind), name_(std::move(name)), image_(std::move(image)), hasAlpha_(hasAlpha), mipmap_(mipmap) {}

// Uses new directly because make_unique cannot reach the private constructor.
std::unique_ptr<Texture> Texture::fromAsset(std::string id, std::shared_ptr<Image> image, bool hasAlpha) {
    return std::unique_ptr<Texture>(new Texture(Kind::Asset, std::move(id), std::move(image), hasAlpha, true));
}

std::unique_ptr<Texture> Texture::fromBitmap(std::shared_ptr<Image> image, bool hasAlpha, bool mipmap) {
    return std::unique_ptr<Texture>(new Texture(Kind::Bitmap, std::string(), std::move(image), hasAlpha, mipmap));
}

std::unique_ptr<Texture> Texture::placeholder(std::string name, bool hasAlpha) {
    return std::unique_ptr<Texture>(new Texture(Kind::Placeholder, std::move(name), nullptr, hasAlpha, false));
}

std::unique_ptr<Texture> Texture::whiteSample(bool hasAlpha) {
    return fromBitmap(std::make_shared<Image>(8, 8, hasAlpha, 0xFFFFFFFFu), hasAlpha);
}

// The count must rise even though the image has its own version, since the new image's version
// could equal the old one's. Kind, name and alpha flag stay, so a filled placeholder still reports
// Placeholder.
void Texture::setImage(std::shared_ptr<Image> image) {
    image_ = std::move(image);
    ++version_;
}

CubeTexture::CubeTexture(std::string name, std::array<std::shared_ptr<Image>, 6> faces)
    : name_(std::move(name)), faces_(std::move(faces)) {}

}  // namespace wk
