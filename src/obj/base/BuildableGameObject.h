#pragma once

#include "obj/base/FocusableGameObject.h"
#include "obj/base/IHoldableGameObject.h"
#include "obj/base/IUserCustomMatOwner.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <string>

class BGOKeywordHandler;
class CustomSetting;
class GameMaterial;
class ITextureRegistry;

namespace wk {
class Bytes;
class Image;
struct MaterialSetting;
}

// An object the player places in build mode: one line of the level's build script, its own
// custom setting file (unique name + "_s.dat") and texture file (unique name + "_p.png"), or the
// shared texture of the object it was cloned from. Subclasses make the entity and its bounds.
// Textures are shared through the level's texture registry with reference counts: an object
// counts once on the path whose texture it shows, from birth to death.
class BuildableGameObject : public FocusableGameObject,
                            public virtual IUserCustomMatOwner,
                            public virtual IHoldableGameObject {
public:
    static constexpr const char* TEXTUREPATH_SUFFIX = "_p.png";
    static constexpr const char* SETTINGPATH_SUFFIX = "_s.dat";
    // What a new object without any picture shows (alpha 0xA0 when transparent).
    static constexpr std::uint32_t GREY_FILL = 0xA0C0C0C0u;

    BuildableGameObject(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});
    ~BuildableGameObject() override;

    static std::string getCustomTexturePath(const std::string& uniqueName);
    static std::string getCustomSettingPath(const std::string& uniqueName);
    // The setting file that belongs to a texture file: without its last six characters (the
    // length of "_p.png"), followed by "_s.dat".
    static std::string getCSPByCTP(const std::string& clonedTexturePath);

    void actOnBirth() override;
    wk::Entity* getMainEntity() override { return bgoEntity_.get(); }
    // The alias by which build lines name the class; empty here.
    virtual std::string getBuildClassAlias() const { return {}; }
    // Makes object the built object that the line describes: built, sharing the line's texture,
    // registered and born (so that birth puts it into the scene), then placed by the line. None
    // when the line is malformed or the registry refused the name; the object is then dropped.
    static BuildableGameObject* build(std::unique_ptr<BuildableGameObject> object, const std::string& buildScript);
    // The object's current line: its names, shared texture, scene placement (also while it hangs
    // under another entity) and colour offsets. The object is not changed.
    std::string getBuildScriptWords() const;
    // A line for a new copy: a generated name (unique name and nickname), the texture the copy
    // shares, the position plus 1 on each axis, the rest copied.
    std::string getClonedBuildScriptWords();
    // Makes, registers and births a copy whose line is appended to the level's build script.
    // None when the copy could not be built (its line is then not kept).
    BuildableGameObject* clone();
    // The base death, then the object's line leaves the build script and its texture count is
    // released (the texture is unregistered when no object shows it any more).
    void actOnDeath() override;

    bool bBuilt() const { return bBuilt_; }
    const std::string& clonedTexturePath() const { return clonedTexturePath_; }
    CustomSetting* bgoCustomSetting() const { return bgoCustomSetting_.get(); }
    GameMaterial* bgoMaterial() const { return bgoMaterial_; }
    wk::MaterialSetting* bgoMaterialSetting() const { return bgoMaterialSetting_.get(); }
    // The texture the object shows (its own or a shared one).
    const std::shared_ptr<wk::Texture>& diffuseTexture() const { return diffuseTexture_; }
    // The texture being painted while the custom material tool is open; null otherwise.
    const std::shared_ptr<wk::Texture>& customTexture() const { return customTexture_; }
    BGOKeywordHandler* bgoKeywordHandler() const { return bgoKeywordHandler_.get(); }
    wk::Entity* bgoEntity() const { return bgoEntity_.get(); }
    int bgoTextureWidth() const { return bgoTextureWidth_; }
    int bgoTextureHeight() const { return bgoTextureHeight_; }
    double moveObjectRate() const { return moveObjectRate_; }
    double rotateObjectRate() const { return rotateObjectRate_; }
    double scaleObjectRate() const { return scaleObjectRate_; }
    // Build mode's rate keys; unbounded, so a rate may reach 0 or below.
    void setMoveObjectRate(double v) { moveObjectRate_ = v; }
    void setRotateObjectRate(double v) { rotateObjectRate_ = v; }
    void setScaleObjectRate(double v) { scaleObjectRate_ = v; }

    // IUserCustomMatOwner. The tool paints the object's own texture in place; an object that
    // shares a texture first gets a private copy, so a shared texture is never painted.
    void notifyCustomMatLayout() override {}
    void notifyCustomMatTextureValidate() override;
    void notifyCustomMatSettingValidate(const std::optional<std::string>& /*type*/) override {}
    // Cancelled: a private copy is dropped for the shared texture. Accepted: the setting and the
    // picture are stored under the object's own names and the object keeps its own texture.
    void notifyCustomMatCompleted(bool bCancel) override;
    void notifyCustomMatStart() override {}
    std::shared_ptr<wk::Texture> getCustomMatTexture() override;
    CustomSetting* getCustomMatSetting() override { return bgoCustomSetting_.get(); }

    // IHoldableGameObject: the hand does the default work, gripping the entity's origin.
    bool notifyHold() override { return false; }
    bool notifyUnHold() override { return false; }
    bool notifyThrow(double, double, double) override { return false; }
    wk::Entity* getHoldEntity() override { return bgoEntity_.get(); }
    int getRHandHoldJointIndex() override { return -1; }
    int getLHandHoldJointIndex() override { return -1; }
    std::optional<glm::dvec3> getRHandHoldPosition() override { return holdPosition_; }
    std::optional<glm::dvec3> getLHandHoldPosition() override { return holdPosition_; }
    std::optional<glm::dvec3> getRHandHoldRotation() override { return std::nullopt; }
    std::optional<glm::dvec3> getLHandHoldRotation() override { return std::nullopt; }

    // The texture and setting files of this object (template pictures name their embedded
    // image while unbuilt).
    virtual std::string getTexturePath() const;
    std::string getSettingPath() const;

protected:
    // Each fails with an error naming it unless a subclass provides it.
    virtual std::unique_ptr<wk::Entity> buildBGOEntity();
    virtual GameMaterial* buildBGOMaterial();
    virtual void buildBound();
    // The stored record, else a copy of the shared texture's record, else a new default record
    // (hold marker on, hold point (0.5, 1)) stored at once.
    virtual std::unique_ptr<CustomSetting> buildBGOCustomSetting();
    // A new setting whose diffuse texture is the object's stored picture, else the shared
    // texture of its line, else the stored picture of that texture's owner, else a new grey
    // texture stored at once; with a fresh colour transform. A level without the shared element
    // has no registry: the object then shows no texture of its own and counts nothing.
    virtual std::unique_ptr<wk::MaterialSetting> buildBGOMaterialSetting();
    virtual void buildBGOCollision() {}

    // The level's texture registry; none in a level without the shared element.
    ITextureRegistry* textureRegistry() const;

    int bgoTextureWidth_ = 512;
    int bgoTextureHeight_ = 512;
    double moveObjectRate_ = 250;
    double rotateObjectRate_ = 12.5;
    double scaleObjectRate_ = 12.5;
    bool bBuilt_ = false;
    std::string clonedTexturePath_;
    std::unique_ptr<CustomSetting> bgoCustomSetting_;
    GameMaterial* bgoMaterial_ = nullptr;
    // The setting points at the diffuse texture, and the entity at the setting: they are
    // declared in that order so the entity goes first.
    std::shared_ptr<wk::Texture> diffuseTexture_;
    std::shared_ptr<wk::Texture> customTexture_;
    std::unique_ptr<wk::MaterialSetting> bgoMaterialSetting_;
    std::unique_ptr<wk::Entity> bgoEntity_;
    std::unique_ptr<BGOKeywordHandler> bgoKeywordHandler_;
    glm::dvec3 holdPosition_{0.0};

private:
    // Whether the object's pictures keep an alpha channel.
    bool textureAlpha() const;
    // A new bitmap texture of the object's texture size, filled with fill.
    std::shared_ptr<wk::Texture> makeTexture(std::uint32_t fill) const;
    // The one image of a size filled with GREY_FILL that unpainted pictures share.
    static std::shared_ptr<wk::Image> greyImage(int width, int height, bool alpha);
    // The PNG of a picture filled with GREY_FILL.
    static const wk::Bytes& greyPicture(const wk::Image& grey);
    // The shared pixels that decoding bytes into a new texture would draw, when bytes are the
    // grey file this object stores for a new picture; else null.
    std::shared_ptr<wk::Image> storedGreyImage(const wk::Bytes& bytes) const;
    void showTexture(std::shared_ptr<wk::Texture> texture);
    // Lowers the count of path and unregisters its texture when no object shows it any more.
    static void releaseTexture(ITextureRegistry& registry, const std::string& path);
    // The texture shown before the tool handed out a private copy.
    std::shared_ptr<wk::Texture> paintedFrom_;
};
