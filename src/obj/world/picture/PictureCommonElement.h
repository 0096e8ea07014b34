#pragma once

#include "obj/base/CommonElement.h"

#include <map>
#include <memory>
#include <string>

namespace wk {
class Texture;
}

// The level's shared picture textures by picture path.
class PictureCommonElement : public CommonElement {
public:
    static constexpr const char* UNIQUE_NAME = "picturecommonelement";

    using CommonElement::CommonElement;
    ~PictureCommonElement() override;

    void registerPictureTexture(const std::string& picturePath, std::shared_ptr<wk::Texture> texture);
    void unRegisterPictureTexture(const std::string& picturePath);
    // None for a path that holds nothing.
    wk::Texture* findByPath(const std::string& picturePath) const;

    std::map<std::string, std::shared_ptr<wk::Texture>> picture_o;
};
