/*
 * Keeps picture textures in a map by path, sharing ownership with any other holder.
 */
#include "obj/world/picture/PictureCommonElement.h"

#include "platform/scene/Texture.h"

PictureCommonElement::~PictureCommonElement() = default;

void PictureCommonElement::registerPictureTexture(const std::string& picturePath, std::shared_ptr<wk::Texture> texture) {
    // A path registered twice keeps only the later texture.
    picture_o[picturePath] = std::move(texture);
}

void PictureCommonElement::unRegisterPictureTexture(const std::string& picturePath) { picture_o.erase(picturePath); }

// The pointer is borrowed, so it lasts only while some owner keeps the texture.
wk::Texture* PictureCommonElement::findByPath(const std::string& picturePath) const {
    auto it = picture_o.find(picturePath);
    return it == picture_o.end() ? nullptr : it->second.get();
}
