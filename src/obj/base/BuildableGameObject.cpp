#include "obj/base/BuildableGameObject.h"

#include "game/GameLevel.h"
#include "game/MainGame.h"
#include "materials/CustomSetting.h"
#include "obj/system/GameObjectManager.h"
#include "platform/core/PlatformError.h"
#include "platform/scene/Entity.h"
#include "script/GameBuildScriptLine.h"
#include "support/core/GameSupport.h"

#include <cstring>

BuildableGameObject::BuildableGameObject(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : FocusableGameObject(std::move(uniqueName), gameLevel, std::move(nickName)) {}

BuildableGameObject::~BuildableGameObject() = default;

std::string BuildableGameObject::getCustomTexturePath(const std::string& uniqueName) {
    return uniqueName + TEXTUREPATH_SUFFIX;
}

std::string BuildableGameObject::getCustomSettingPath(const std::string& uniqueName) {
    return uniqueName + SETTINGPATH_SUFFIX;
}

std::string BuildableGameObject::getCSPByCTP(const std::string& clonedTexturePath) {
    const std::size_t cut = std::strlen(TEXTUREPATH_SUFFIX);
    const std::size_t keep = clonedTexturePath.size() > cut ? clonedTexturePath.size() - cut : 0;
    return clonedTexturePath.substr(0, keep) + SETTINGPATH_SUFFIX;
}

std::string BuildableGameObject::getTexturePath() const { return getCustomTexturePath(uniqueName_); }

std::string BuildableGameObject::getSettingPath() const { return getCustomSettingPath(uniqueName_); }

void BuildableGameObject::actOnBirth() {
    FocusableGameObject::actOnBirth();
    bgoCustomSetting_ = buildBGOCustomSetting();
    bgoEntity_ = buildBGOEntity();
    bgoEntity_->setOwner(this);
    bgoEntity_->setPickPrecision(wk::PickPrecision::NearestTriangle);
    buildBGOCollision();
    // Unbuilt templates appear only in build mode.
    if (bBuilt_) addToScene(*bgoEntity_);
    buildBound();
}

BuildableGameObject* BuildableGameObject::build(std::unique_ptr<BuildableGameObject> object,
                                                const std::string& buildScript) {
    if (!object) return nullptr;
    const std::optional<GameBuildScriptLine> line = GameBuildScriptLine::parse(buildScript);
    if (!line) return nullptr;
    object->bBuilt_ = true;
    object->clonedTexturePath_ = line->clonedTexturePath;
    GameObjectManager* registry = object->gameLevel_->gameObjectManager();
    auto* built = static_cast<BuildableGameObject*>(registry->registerThenBirth(std::move(object)));
    if (!built) return nullptr;
    // The line overrides whatever the class's birth set.
    if (wk::Entity* e = built->bgoEntity_.get()) {
        e->setPosition({line->position[0], line->position[1], line->position[2]});
        e->setRotation({line->rotation[0], line->rotation[1], line->rotation[2]});
        e->setScale({line->scale[0], line->scale[1], line->scale[2]});
    }
    built->colorOffset_ = line->colorOffset;
    return built;
}

std::string BuildableGameObject::getBuildScriptWords() const {
    GameBuildScriptLine line;
    line.classAlias = getBuildClassAlias();
    line.uniqueName = uniqueName_;
    line.nickname = nickName_;
    line.clonedTexturePath = clonedTexturePath_;
    if (const wk::Entity* e = bgoEntity_.get()) {
        for (int i = 0; i < 3; ++i) {
            line.position[i] = e->position()[i];
            line.rotation[i] = e->rotation()[i];
            line.scale[i] = e->scale()[i];
        }
    }
    line.colorOffset = colorOffset_;
    return line.write();
}

std::unique_ptr<wk::Entity> BuildableGameObject::buildBGOEntity() {
    throw wk::PlatformError("AbstractBGO.buildBGOEntity");
}

void BuildableGameObject::buildBound() { throw wk::PlatformError("AbstractBGO.buildBound"); }

std::unique_ptr<CustomSetting> BuildableGameObject::buildBGOCustomSetting() {
    CustomSetting::registerAliases();
    GameSupport* support = gameLevel_->game()->gameSupport();

    if (auto stored = support->loadObject(getSettingPath())) {
        if (auto record = CustomSetting::fromAmf(*stored)) return record;
    }
    if (!clonedTexturePath_.empty()) {
        if (auto shared = support->loadObject(getCSPByCTP(clonedTexturePath_))) {
            // The record read is this object's own copy; it is stored when a repaint is accepted.
            if (auto record = CustomSetting::fromAmf(*shared)) return record;
        }
    }
    auto record = std::make_unique<CustomSetting>();
    record->bSupportAlpha = true;
    record->bSupportFaceModel = false;
    record->bSupportHoldModel = true;
    record->holdPoint() = {0.5, 1.0};
    support->saveObject(record->toAmf(), getSettingPath());
    return record;
}
