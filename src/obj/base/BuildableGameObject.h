#pragma once

#include "obj/base/FocusableGameObject.h"
#include "obj/base/IHoldableGameObject.h"
#include "obj/base/IUserCustomMatOwner.h"

#include <glm/vec3.hpp>

#include <array>
#include <memory>
#include <string>

class CustomSetting;

// An object the player places in build mode: one line of the level's build script, its own
// custom setting file (unique name + "_s.dat") and texture file (unique name + "_p.png"), or the
// shared texture of the object it was cloned from. Subclasses make the entity and its bounds.
// This class holds the identity, the paths, the birth order and the reading and writing of its
// line; materials, textures and cloning arrive with the build tools.
class BuildableGameObject : public FocusableGameObject,
                            public virtual IUserCustomMatOwner,
                            public virtual IHoldableGameObject {
public:
    static constexpr const char* TEXTUREPATH_SUFFIX = "_p.png";
    static constexpr const char* SETTINGPATH_SUFFIX = "_s.dat";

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
    // The object's current line: its names, shared texture, placement under its parent and
    // colour offsets.
    std::string getBuildScriptWords() const;
    // Red, green and blue offsets from the line, for the material setting.
    const std::array<double, 3>& colorOffset() const { return colorOffset_; }

    bool bBuilt() const { return bBuilt_; }
    const std::string& clonedTexturePath() const { return clonedTexturePath_; }
    CustomSetting* bgoCustomSetting() const { return bgoCustomSetting_.get(); }
    wk::Entity* bgoEntity() const { return bgoEntity_.get(); }
    int bgoTextureWidth() const { return bgoTextureWidth_; }
    int bgoTextureHeight() const { return bgoTextureHeight_; }
    double moveObjectRate() const { return moveObjectRate_; }
    double rotateObjectRate() const { return rotateObjectRate_; }
    double scaleObjectRate() const { return scaleObjectRate_; }

    // IUserCustomMatOwner
    void notifyCustomMatLayout() override {}
    void notifyCustomMatTextureValidate() override {}
    void notifyCustomMatSettingValidate(const std::optional<std::string>& /*type*/) override {}
    void notifyCustomMatCompleted(bool /*bCancel*/) override {}
    void notifyCustomMatStart() override {}
    std::shared_ptr<wk::Texture> getCustomMatTexture() override { return nullptr; }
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
    virtual void buildBound();
    // The stored record, else a copy of the shared texture's record, else a new default record
    // (hold marker on, hold point (0.5, 1)) stored at once.
    virtual std::unique_ptr<CustomSetting> buildBGOCustomSetting();
    virtual void buildBGOCollision() {}

    int bgoTextureWidth_ = 512;
    int bgoTextureHeight_ = 512;
    double moveObjectRate_ = 250;
    double rotateObjectRate_ = 12.5;
    double scaleObjectRate_ = 12.5;
    bool bBuilt_ = false;
    std::string clonedTexturePath_;
    std::unique_ptr<CustomSetting> bgoCustomSetting_;
    std::unique_ptr<wk::Entity> bgoEntity_;
    glm::dvec3 holdPosition_{0.0};
    std::array<double, 3> colorOffset_{0.0, 0.0, 0.0};
};
