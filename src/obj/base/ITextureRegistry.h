#pragma once

#include <memory>
#include <string>

namespace wk {
class Texture;
}

// The level's table of bitmap textures by story file name, with reference counts, kept by the
// shared element "GOCommonElement". Registering and counting are separate calls: whoever lets go
// of the last count unregisters the path.
class ITextureRegistry {
public:
    virtual ~ITextureRegistry() = default;
    // Replaces any texture under the path; the count is not touched.
    virtual void registerTexture(const std::string& texturePath, std::shared_ptr<wk::Texture> texture) = 0;
    // Forgets the path; whoever still shows the texture keeps it.
    virtual void unRegisterTexture(const std::string& texturePath) = 0;
    virtual std::shared_ptr<wk::Texture> findTextureByPath(const std::string& texturePath) const = 0;
    virtual void increaseTextureCount(const std::string& texturePath) = 0;
    // Never below 0: the entry goes when it reaches 0.
    virtual void decreaseTextureCount(const std::string& texturePath) = 0;
    virtual int getTextureCount(const std::string& texturePath) const = 0;
};
