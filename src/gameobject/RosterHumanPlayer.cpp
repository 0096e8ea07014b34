/*
 * Answers the build hooks of HumanPlayer from a HumanLook, so that a roster character is mostly
 * data. A constructor calls wear() to store the look and request its files; birth then checks the
 * whole look before the base class builds anything. The geometry, material and setting hooks walk
 * the same list of the look in the same order, so their results match index by index.
 */
#include "gameobject/RosterHumanPlayer.h"

#include "game/GameLevel.h"
#include "materials/GameMaterialManager.h"
#include "platform/assetload/SkeletonClipData.h"
#include "platform/core/PlatformError.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/MaterialSetting.h"
#include "support/asset/EngineAsset.h"

RosterHumanPlayer::RosterHumanPlayer(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : HumanPlayer(std::move(uniqueName), gameLevel, std::move(nickName)) {}

RosterHumanPlayer::~RosterHumanPlayer() = default;

// Only the address is kept, so the look must outlive the player. A second call replaces the look,
// but nothing here withdraws the earlier requests or clears bFemale once it is set.
void RosterHumanPlayer::wear(const HumanLook& look) {
    look_ = &look;
    for (const std::string& file : look.requestedFiles()) requestAsset(file);
    if (look.bFemale) bFemale = true;
}

// Needs a look, so wear() must have run. The checks go through body, head, skeleton, pose, joints,
// face and textures and stop at the first gap, so one call names one id even if several are
// missing.
std::string RosterHumanPlayer::missingAsset() const {
    auto isGeometry = [this](const std::string& id) {
        const EngineAsset* a = getAsset(id);
        // A geometry with no parts counts as missing too.
        return a && a->geometry() && a->geometry()->partCount() > 0;
    };
    for (const HumanLook::Piece& p : look_->body) {
        if (!isGeometry(look_->geometryId(p.name))) return look_->geometryId(p.name);
    }
    for (const HumanLook::Item& i : look_->head) {
        if (!isGeometry(look_->geometryId(i.name))) return look_->geometryId(i.name);
    }
    const EngineAsset* skeleton = getAsset(look_->skeletonId());
    if (!skeleton || !skeleton->skeleton()) return look_->skeletonId();
    const EngineAsset* pose = getAsset(look_->poseId());
    // buildSkeletonPose() takes the first frame, so a clip without frames is no use either.
    if (!pose || !pose->clip() || pose->clip()->frames.empty()) return look_->poseId();
    if (!isGeometry(look_->jointsGeometryId())) return look_->jointsGeometryId();
    if (!isGeometry(look_->faceGeometryId())) return look_->faceGeometryId();
    for (const std::string& t : look_->textureIds()) {
        const EngineAsset* a = getAsset(t);
        if (!a || !a->texture()) return t;
    }
    return {};
}

void RosterHumanPlayer::actOnBirth() {
    // Nothing reads an asset that is not there: the whole birth stops first.
    if (const std::string id = missingAsset(); !id.empty()) throw notLoaded(id);
    // Settings from an earlier birth are freed before the hooks make new ones; pointers to them
    // are no longer valid after this.
    settings_.clear();
    HumanPlayer::actOnBirth();
}

wk::PlatformError RosterHumanPlayer::notLoaded(const std::string& id) const {
    return wk::PlatformError(std::string(look_->className) + " cannot be born: the asset \"" + id + "\" is not loaded");
}

wk::Geometry* RosterHumanPlayer::geometry(const std::string& id) const {
    const EngineAsset* a = getAsset(id);
    if (!a || !a->geometry()) throw notLoaded(id);
    return a->geometry();
}

wk::Texture* RosterHumanPlayer::texture(const char* id) const {
    const EngineAsset* a = getAsset(id);
    if (!a || !a->texture()) throw notLoaded(id);
    return a->texture();
}

// Each call makes a new setting, even for a texture already in use, so one piece can be changed
// alone. The setting lives on the heap and keeps its address when settings_ grows.
wk::MaterialSetting* RosterHumanPlayer::newSetting(const char* textureId) {
    auto setting = std::make_unique<wk::MaterialSetting>();
    setting->texture = texture(textureId);
    settings_.push_back(std::move(setting));
    return settings_.back().get();
}

std::vector<const wk::Geometry*> RosterHumanPlayer::buildBodyGeometry_v() {
    std::vector<const wk::Geometry*> parts;
    for (const HumanLook::Piece& p : look_->body) {
        wk::Geometry* g = geometry(look_->geometryId(p.name));
        // A factor of 0 or less leaves the UVs alone. The scale is set on the loaded geometry
        // itself, not on a copy.
        if (p.factor > 0.0) g->setUvScale(p.factor, p.factor);
        parts.push_back(g);
    }
    return parts;
}

std::vector<GameMaterial*> RosterHumanPlayer::buildBodyMaterial_v() {
    GameMaterialManager* materials = gameLevel_->gameMaterialManager();
    std::vector<GameMaterial*> list;
    for (const HumanLook::Piece& p : look_->body)
        list.push_back(p.material == HumanLook::Material::R ? materials->getMat_HumanPlayerAnimRepeat()
                                                            : materials->getMat_HumanPlayerAnim());
    return list;
}

std::vector<wk::MaterialSetting*> RosterHumanPlayer::buildBodyMaterialSetting_v() {
    std::vector<wk::MaterialSetting*> list;
    for (const HumanLook::Piece& p : look_->body) list.push_back(newSetting(p.texture));
    return list;
}

std::optional<std::vector<const wk::Geometry*>> RosterHumanPlayer::buildBoneAttachStuffGeometry_v(int boneIndex) {
    // A head joint without items gives an empty list, any other joint nullopt. The three attach
    // hooks share this test so that they agree on each joint.
    if (boneIndex != HumanLook::HEAD_JOINT) return std::nullopt;
    std::vector<const wk::Geometry*> parts;
    for (const HumanLook::Item& i : look_->head) parts.push_back(geometry(look_->geometryId(i.name)));
    return parts;
}

std::optional<std::vector<GameMaterial*>> RosterHumanPlayer::buildBoneAttachStuffMaterial_v(int boneIndex) {
    if (boneIndex != HumanLook::HEAD_JOINT) return std::nullopt;
    // One shared material, repeated for each head item so that the list is as long as the geometry
    // list.
    return std::vector<GameMaterial*>(look_->head.size(), gameLevel_->gameMaterialManager()->getMat_HumanPlayerStuff());
}

std::optional<std::vector<wk::MaterialSetting*>> RosterHumanPlayer::buildBoneAttachStuffMaterialSetting_v(int boneIndex) {
    if (boneIndex != HumanLook::HEAD_JOINT) return std::nullopt;
    std::vector<wk::MaterialSetting*> list;
    for (const HumanLook::Item& i : look_->head) {
        wk::MaterialSetting* s = newSetting(i.texture);
        if (i.bAlphaThresholdZero) s->alphaThreshold = 0.0;
        list.push_back(s);
    }
    return list;
}

const wk::Skeleton* RosterHumanPlayer::buildSkeleton() {
    const EngineAsset* a = getAsset(look_->skeletonId());
    if (!a || !a->skeleton()) throw notLoaded(look_->skeletonId());
    return a->skeleton();
}

wk::SkeletonPose RosterHumanPlayer::buildSkeletonPose() {
    const EngineAsset* a = getAsset(look_->poseId());
    if (!a || !a->clip() || a->clip()->frames.empty()) throw notLoaded(look_->poseId());
    return a->clip()->frames.front();
}

wk::Geometry* RosterHumanPlayer::buildJointsGeometry() { return geometry(look_->jointsGeometryId()); }

wk::Geometry* RosterHumanPlayer::buildFaceGeometry() { return geometry(look_->faceGeometryId()); }
