#include "obj/base/BuildableGameObject.h"

#include "game/GameLevel.h"
#include "game/MainGame.h"
#include "materials/CustomSetting.h"
#include "materials/GameMaterial.h"
#include "obj/base/BGOKeywordHandler.h"
#include "obj/base/ITextureRegistry.h"
#include "obj/system/GameObjectManager.h"
#include "platform/bytes/Bytes.h"
#include "platform/core/PlatformError.h"
#include "platform/image/Image.h"
#include "platform/image/ImageCodec.h"
#include "platform/scene/Entity.h"
#include "platform/scene/MaterialSetting.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneMath.h"
#include "platform/scene/Texture.h"
#include "script/GameBuildClassTable.h"
#include "script/GameBuildScriptLine.h"
#include "script/GameScriptManager.h"
#include "support/asset/GameSupportBitmapTexture.h"
#include "support/core/GameSupport.h"

#include <cstring>
#include <map>
#include <span>
#include <tuple>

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

ITextureRegistry* BuildableGameObject::textureRegistry() const {
    return dynamic_cast<ITextureRegistry*>(gameLevel_->gameObjectManager()->getGOCommonElement());
}

void BuildableGameObject::actOnBirth() {
    FocusableGameObject::actOnBirth();
    bgoCustomSetting_ = buildBGOCustomSetting();
    bgoMaterial_ = buildBGOMaterial();
    bgoMaterialSetting_ = buildBGOMaterialSetting();
    bgoEntity_ = buildBGOEntity();
    bgoEntity_->setOwner(this);
    bgoEntity_->setPickPrecision(wk::PickPrecision::NearestTriangle);
    buildBGOCollision();
    bgoKeywordHandler_ = std::make_unique<BGOKeywordHandler>(this);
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
    if (wk::MaterialSetting* setting = built->bgoMaterialSetting_.get()) {
        setting->colorTransform.redOffset = line->colorOffset[0];
        setting->colorTransform.greenOffset = line->colorOffset[1];
        setting->colorTransform.blueOffset = line->colorOffset[2];
    }
    return built;
}

std::string BuildableGameObject::getBuildScriptWords() const {
    GameBuildScriptLine line;
    line.classAlias = getBuildClassAlias();
    line.uniqueName = uniqueName_;
    line.nickname = nickName_;
    line.clonedTexturePath = clonedTexturePath_;
    if (const wk::Entity* e = bgoEntity_.get()) {
        glm::dvec3 position = e->position();
        glm::dvec3 rotation = e->rotation();
        glm::dvec3 scale = e->scale();
        // Lines are read as scene placement; a held object is written where it is in the scene.
        // A free-standing object keeps its exact components.
        if (e->parent() && e->parent() != e->scene())
            wk::SceneMath::decompose(e->sceneTransform(), position, rotation, scale);
        for (int i = 0; i < 3; ++i) {
            line.position[i] = position[i];
            line.rotation[i] = rotation[i];
            line.scale[i] = scale[i];
        }
    }
    if (const wk::MaterialSetting* setting = bgoMaterialSetting_.get()) {
        line.colorOffset = {setting->colorTransform.redOffset, setting->colorTransform.greenOffset,
                            setting->colorTransform.blueOffset};
    }
    return line.write();
}

std::string BuildableGameObject::getClonedBuildScriptWords() {
    std::optional<GameBuildScriptLine> line = GameBuildScriptLine::parse(getBuildScriptWords());
    if (!line) throw wk::PlatformError(toString() + ": its line cannot be read back");
    line->uniqueName = generateUniqueName();
    line->nickname = line->uniqueName;
    // A copy of a copy shares the first object's texture; a copy of an unbuilt template shares
    // the template's embedded image.
    const ITextureRegistry* registry = textureRegistry();
    line->clonedTexturePath =
        registry && registry->findTextureByPath(getTexturePath()) ? getTexturePath() : clonedTexturePath_;
    for (double& p : line->position) p += 1.0;
    return line->write();
}

namespace {

// Puts an entity back under the parent it had, with its joint and mode, keeping where it is in
// the scene; also when building the copy fails with an error.
class ParentRestore {
public:
    explicit ParentRestore(wk::Entity& entity)
        : entity_(entity), parent_(entity.parent()), jointIndex_(entity.parentJoint()),
          parentMode_(entity.parentMode()) {}
    ~ParentRestore() {
        if (parent_) {
            parent_->attach(entity_, true, jointIndex_, parentMode_);
        } else if (entity_.parent()) {
            entity_.parent()->detach(entity_);
        }
    }
    ParentRestore(const ParentRestore&) = delete;
    ParentRestore& operator=(const ParentRestore&) = delete;

private:
    wk::Entity& entity_;
    wk::SceneNode* parent_;
    int jointIndex_;
    wk::ParentMode parentMode_;
};

}  // namespace

BuildableGameObject* BuildableGameObject::clone() {
    wk::Entity* entity = bgoEntity_.get();
    if (!entity) return nullptr;
    // The copy's line gets scene coordinates, also while this object hangs under another entity.
    wk::Scene& scene = gameLevel_->scene();
    ParentRestore restore(*entity);
    scene.attach(*entity, true);

    const std::string line = getClonedBuildScriptWords();
    const std::string name = GameBuildScriptLine::getUniqueName(line);
    GameScriptManager* scripts = gameLevel_->gameScriptManager();
    if (scripts) scripts->levelBuildScript().buildScript_v.push_back(line);

    BuildableGameObject* copy = nullptr;
    try {
        const GameBuildClassTable::BuildClass* c = GameBuildClassTable::find(GameBuildScriptLine::getBuildClassAlias(line));
        if (c && c->buildObject && c->build) {
            if (std::unique_ptr<GameObject> made = c->buildObject(line, gameLevel_))
                copy = dynamic_cast<BuildableGameObject*>(c->build(std::move(made), line));
        }
    } catch (...) {
        if (scripts) scripts->levelBuildScript().removeLineOf(name);
        throw;
    }
    // A line whose object was not built would come back as a stranger on the next visit.
    if (!copy && scripts) scripts->levelBuildScript().removeLineOf(name);
    return copy;
}

void BuildableGameObject::actOnDeath() {
    FocusableGameObject::actOnDeath();
    if (GameScriptManager* scripts = gameLevel_->gameScriptManager())
        scripts->levelBuildScript().removeLineOf(uniqueName_);
    // The "_p.png" and "_s.dat" files stay in the story.
    if (ITextureRegistry* registry = textureRegistry(); registry && diffuseTexture_) {
        releaseTexture(*registry, registry->findTextureByPath(getTexturePath()) ? getTexturePath() : clonedTexturePath_);
    }
    customTexture_.reset();
    paintedFrom_.reset();
}

void BuildableGameObject::releaseTexture(ITextureRegistry& registry, const std::string& path) {
    registry.decreaseTextureCount(path);
    if (registry.getTextureCount(path) == 0) registry.unRegisterTexture(path);
}

namespace {

using PictureKey = std::tuple<int, int, bool>;

PictureKey pictureKey(const wk::Image& image) { return {image.width(), image.height(), image.transparent()}; }

}  // namespace

std::shared_ptr<wk::Image> BuildableGameObject::greyImage(int width, int height, bool alpha) {
    // Unpainted pictures of one size show the same pixels: a level of thousands keeps one image
    // per size, and a picture gets its own only when it is painted.
    static std::map<PictureKey, std::shared_ptr<wk::Image>> images;
    std::shared_ptr<wk::Image>& image = images[{width, height, alpha}];
    if (!image) image = std::make_shared<wk::Image>(width, height, alpha, GREY_FILL);
    return image;
}

const wk::Bytes& BuildableGameObject::greyPicture(const wk::Image& grey) {
    // Every grey picture of one size is the same file: a level of thousands encodes each size
    // once. The templates have a handful of sizes.
    static std::map<PictureKey, wk::Bytes> encoded;
    const PictureKey key = pictureKey(grey);
    auto it = encoded.find(key);
    if (it == encoded.end()) it = encoded.emplace(key, wk::Bytes(wk::ImageCodec::encodePng(grey))).first;
    return it->second;
}

std::shared_ptr<wk::Image> BuildableGameObject::storedGreyImage(const wk::Bytes& bytes) const {
    const bool alpha = textureAlpha();
    const wk::Bytes& grey = greyPicture(*greyImage(bgoTextureWidth_, bgoTextureHeight_, alpha));
    if (bytes.size() != grey.size() || std::memcmp(bytes.data(), grey.data(), grey.size()) != 0) return nullptr;
    // What decoding the grey file into a new texture draws, worked out once per size.
    static std::map<PictureKey, std::shared_ptr<wk::Image>> decoded;
    std::shared_ptr<wk::Image>& image = decoded[{bgoTextureWidth_, bgoTextureHeight_, alpha}];
    if (!image) {
        image = std::make_shared<wk::Image>(bgoTextureWidth_, bgoTextureHeight_, alpha, 0u);
        const std::span<const std::uint8_t> file(grey.data(), grey.size());
        GameSupportBitmapTexture::drawPicture(*wk::ImageCodec::decode(file, "picture"), *image);
    }
    return image;
}

bool BuildableGameObject::textureAlpha() const { return !bgoCustomSetting_ || bgoCustomSetting_->bSupportAlpha; }

std::shared_ptr<wk::Texture> BuildableGameObject::makeTexture(std::uint32_t fill) const {
    const bool alpha = textureAlpha();
    auto image = std::make_shared<wk::Image>(bgoTextureWidth_, bgoTextureHeight_, alpha, fill);
    return std::shared_ptr<wk::Texture>(wk::Texture::fromBitmap(std::move(image), alpha));
}

void BuildableGameObject::showTexture(std::shared_ptr<wk::Texture> texture) {
    diffuseTexture_ = std::move(texture);
    if (bgoMaterialSetting_) bgoMaterialSetting_->texture = diffuseTexture_.get();
}

std::unique_ptr<wk::MaterialSetting> BuildableGameObject::buildBGOMaterialSetting() {
    auto setting = std::make_unique<wk::MaterialSetting>();
    ITextureRegistry* registry = textureRegistry();
    if (registry) {
        GameSupport* support = gameLevel_->game()->gameSupport();
        const std::string ownPath = getTexturePath();
        // Loads a stored picture into a new texture registered and counted under path.
        auto loadPicture = [&](const std::string& path) {
            wk::Bytes bytes;
            if (!support->loadUsableObject(path, bytes) || bytes.size() == 0) return false;
            // A stored grey picture, byte for byte the file a new picture stores, decodes to
            // known pixels, and so does a file drawn before: it shares them, and is copied only
            // when painted.
            const bool alpha = textureAlpha();
            GameSupportBitmapTexture* decoder = support->gameSupportBitmapTexture();
            std::shared_ptr<wk::Image> shared = decoder ? storedGreyImage(bytes) : nullptr;
            if (!shared && decoder)
                shared = decoder->drawnPicture({bytes.data(), bytes.size()}, bgoTextureWidth_, bgoTextureHeight_, alpha);
            const bool known = shared != nullptr;
            std::shared_ptr<wk::Texture> texture =
                known ? std::shared_ptr<wk::Texture>(wk::Texture::fromBitmap(std::move(shared), alpha)) : makeTexture(0);
            registry->registerTexture(path, texture);
            registry->increaseTextureCount(path);
            showTexture(texture);
            // A facade without a picture decoder (a bare test store) leaves the fill colour.
            if (!known) support->loadBitmapTexture(bytes, texture, path, true);
            return true;
        };

        if (loadPicture(ownPath)) {
            clonedTexturePath_.clear();
        } else if (!clonedTexturePath_.empty()) {
            if (std::shared_ptr<wk::Texture> shared = registry->findTextureByPath(clonedTexturePath_)) {
                registry->increaseTextureCount(clonedTexturePath_);
                showTexture(std::move(shared));
            } else {
                // The source object is gone from this visit, but its picture is still in the
                // story: keep sharing that rather than turning grey.
                loadPicture(clonedTexturePath_);
            }
        }
        if (!diffuseTexture_) {
            const bool alpha = textureAlpha();
            std::shared_ptr<wk::Texture> grey(
                wk::Texture::fromBitmap(greyImage(bgoTextureWidth_, bgoTextureHeight_, alpha), alpha));
            registry->registerTexture(ownPath, grey);
            registry->increaseTextureCount(ownPath);
            showTexture(grey);
            support->saveObject(greyPicture(*grey->image()), ownPath);
            clonedTexturePath_.clear();
        }
    }
    setting->texture = diffuseTexture_.get();
    setting->colorTransform = wk::ColorTransform();
    return setting;
}

std::shared_ptr<wk::Texture> BuildableGameObject::getCustomMatTexture() {
    const ITextureRegistry* registry = textureRegistry();
    if (std::shared_ptr<wk::Texture> own = registry ? registry->findTextureByPath(getTexturePath()) : nullptr) {
        // The tool paints into the image: an image other textures show is copied first.
        if (own->sharedImage() && own->sharedImage().use_count() > 1) own->setImage(own->image()->clone());
        customTexture_ = std::move(own);
        return customTexture_;
    }
    if (customTexture_) return customTexture_;  // already copied for this session
    // A shared texture is never painted: the tool gets a private copy of its pixels.
    std::shared_ptr<wk::Texture> copy;
    if (diffuseTexture_ && diffuseTexture_->image()) {
        const wk::Image& from = *diffuseTexture_->image();
        copy = std::shared_ptr<wk::Texture>(wk::Texture::fromBitmap(
            std::make_shared<wk::Image>(from.width(), from.height(), from.transparent(), 0u), diffuseTexture_->hasAlpha()));
        copy->image()->copyRect(from, from.rect(), {0, 0});
    } else {
        copy = makeTexture(0);
    }
    paintedFrom_ = diffuseTexture_;
    showTexture(copy);
    customTexture_ = copy;
    return customTexture_;
}

void BuildableGameObject::notifyCustomMatTextureValidate() {
    if (customTexture_) {
        if (wk::Image* image = customTexture_->image()) image->markChanged();
        customTexture_->markChanged();
    }
}

void BuildableGameObject::notifyCustomMatCompleted(bool bCancel) {
    ITextureRegistry* registry = textureRegistry();
    const std::string ownPath = getTexturePath();
    const bool bOwnRegistered = registry && registry->findTextureByPath(ownPath);
    if (bCancel) {
        // A registered own texture was restored pixel by pixel by the tool.
        if (!bOwnRegistered && paintedFrom_) showTexture(paintedFrom_);
    } else {
        GameSupport* support = gameLevel_->game()->gameSupport();
        if (bgoCustomSetting_) support->saveObject(bgoCustomSetting_->toAmf(), getSettingPath());
        if (diffuseTexture_ && diffuseTexture_->image())
            support->saveObject(wk::Bytes(wk::ImageCodec::encodePng(*diffuseTexture_->image())), ownPath);
        if (registry && !bOwnRegistered) {
            registry->registerTexture(ownPath, diffuseTexture_);
            registry->increaseTextureCount(ownPath);
            if (!clonedTexturePath_.empty()) releaseTexture(*registry, clonedTexturePath_);
        }
        clonedTexturePath_.clear();
    }
    customTexture_.reset();
    paintedFrom_.reset();
}

std::unique_ptr<wk::Entity> BuildableGameObject::buildBGOEntity() {
    throw wk::PlatformError("AbstractBGO.buildBGOEntity");
}

GameMaterial* BuildableGameObject::buildBGOMaterial() { throw wk::PlatformError("AbstractBGO.buildBGOMaterial"); }

void BuildableGameObject::buildBound() { throw wk::PlatformError("AbstractBGO.buildBound"); }

std::unique_ptr<CustomSetting> BuildableGameObject::buildBGOCustomSetting() {
    CustomSetting::registerAliases();
    GameSupport* support = gameLevel_->game()->gameSupport();

    // A setting that cannot be read or has another shape is kept aside and named once; the
    // object goes on with the template's record or the defaults.
    std::unique_ptr<CustomSetting> record;
    const auto decodes = [&record](const wk::amf::Value& v) { return (record = CustomSetting::fromAmf(v)) != nullptr; };
    if (support->loadUsableObject(getSettingPath(), decodes) && record) return record;
    if (!clonedTexturePath_.empty()) {
        // The record read is this object's own copy; it is stored when a repaint is accepted.
        if (support->loadUsableObject(getCSPByCTP(clonedTexturePath_), decodes) && record) return record;
    }
    record = std::make_unique<CustomSetting>();
    record->bSupportAlpha = true;
    record->bSupportFaceModel = false;
    record->bSupportHoldModel = true;
    record->holdPoint() = {0.5, 1.0};
    support->saveObject(record->toAmf(), getSettingPath());
    return record;
}
