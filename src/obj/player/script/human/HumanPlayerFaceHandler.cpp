/*
 * Shapes, textures and animates one human's face. Birth makes two copies of the model's face:
 * faceGeometry_, which the key points bend and which serves as the closed-mouth frame, and
 * drawnGeometry_, which the mesh shows and the animator targets. Validating a setting bends the
 * first, copies it to the second, derives the open-mouth frame and makes a fresh animator. Until
 * that has happened there is no animator, and the tick does nothing. The picture is loaded at
 * birth and saved when customizing completes, under the same path.
 */
#include "obj/player/script/human/HumanPlayerFaceHandler.h"

#include "animators/GameVertexAnimator.h"
#include "game/GameLevel.h"
#include "game/MainGame.h"
#include "materials/CustomSetting.h"
#include "materials/GameMaterial.h"
#include "materials/GameMaterialManager.h"
#include "obj/player/script/ScriptPlayerSayWordsHandler.h"
#include "obj/player/script/human/HumanBodyMesh.h"
#include "obj/player/script/human/HumanPlayer.h"
#include "obj/player/script/human/HumanPlayerCommonElement.h"
#include "obj/player/script/human/animators/HumanSkeletonConst.h"
#include "platform/anim/AnimationSet.h"
#include "platform/anim/VertexAnimation.h"
#include "platform/bytes/Bytes.h"
#include "platform/core/PlatformError.h"
#include "platform/image/Image.h"
#include "platform/image/ImageCodec.h"
#include "platform/scene/BoundingVolume.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/MaterialSetting.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Texture.h"
#include "support/core/GameSupport.h"

#include <cmath>

namespace {

// Vertex numbers within the face part, one list per key point. No vertex stands in two lists, so
// shifting one feature leaves the mean of the others alone. No number exceeds 61, which is why a
// layout of 62 vertices is enough.
constexpr int kLeftEye[] = {20, 21, 15, 24};
constexpr int kRightEye[] = {55, 57, 51, 60};
constexpr int kNose[] = {34, 9, 7, 46, 45, 8};
constexpr int kMouth[] = {4, 3, 36, 2, 43, 35, 1, 0};
constexpr int kLeftCheek[] = {28};
constexpr int kLeftDimple[] = {13};
constexpr int kLeftJaw[] = {22};
constexpr int kRightCheek[] = {61};
constexpr int kRightDimple[] = {49};
constexpr int kRightJaw[] = {58};
constexpr int kChin[] = {6, 12, 5, 44};
// None of these is an anchor, so dragging them along with the eyes changes no key point's mean.
constexpr int kEyeNeighbours[] = {18, 23, 54, 59, 26, 27};
// The order must match the key point numbering of CustomSetting, since its indices address this
// table directly.
constexpr std::span<const int> kAnchors[CustomSetting::FACE_KEY_POINT_COUNT] = {
    kLeftEye, kRightEye, kNose, kMouth, kLeftCheek, kLeftDimple, kLeftJaw, kRightCheek, kRightDimple, kRightJaw, kChin};

// The open mouth lowers the lower lip a little and the chin with the rest of the lip further.
constexpr int kUpperLowerLip[] = {2, 43};
// The first three are mouth anchors, the last four the chin's.
constexpr int kLowerLipAndChin[] = {35, 1, 0, 6, 12, 5, 44};

// Sets the alpha byte to full: 0xB09080 becomes 0xFFB09080.
constexpr std::uint32_t opaque(std::uint32_t rgb) { return 0xFF000000u | rgb; }

// Whether the geometry's first part numbers the face vertices the morph addresses.
bool bFaceLayout(const wk::Geometry& g) {
    if (g.partCount() == 0) return false;
    const wk::SubGeometry& part = g.part(0);
    const std::size_t n = HumanPlayerFaceHandler::FACE_VERTEX_COUNT;
    // Both arrays must reach the highest vertex number used, as the morph indexes them without
    // further checks.
    return part.positions.size() >= n && part.uv0.size() >= n;
}

// Moves vertex i by (du, dv) in texture units, at weight w, and its position in step with it.
void moveVertex(wk::SubGeometry& part, int i, double du, double dv, double faceHeight, double w) {
    const auto v = static_cast<std::size_t>(i);
    const glm::vec2 d(static_cast<float>(du * w), static_cast<float>(dv * w));
    part.uv0[v] += d;
    // The second coordinate set may be absent or shorter, so it moves only where it holds this
    // vertex.
    if (part.uv1.size() > v) part.uv1[v] += d;
    // One texture unit counts as one face height on both axes, and v runs down while y runs up.
    // With height 20 and weight 1, a shift of (0.02, 0.05) moves the vertex by +0.4 in x and -1 in
    // y.
    part.positions[v].x += static_cast<float>(du * faceHeight * w);
    part.positions[v].y -= static_cast<float>(dv * faceHeight * w);
}

// Plain average over the list, which must not be empty because its size is the divisor. A list of
// one vertex, such as a cheek, yields that vertex's own coordinates.
void meanUv(const wk::SubGeometry& part, std::span<const int> vertices, double& u, double& v) {
    u = v = 0.0;
    for (int i : vertices) {
        u += part.uv0[static_cast<std::size_t>(i)].x;
        v += part.uv0[static_cast<std::size_t>(i)].y;
    }
    u /= static_cast<double>(vertices.size());
    v /= static_cast<double>(vertices.size());
}

}  // namespace

std::span<const int> HumanPlayerFaceHandler::anchorVertices(std::size_t keyPoint) {
    return keyPoint < CustomSetting::FACE_KEY_POINT_COUNT ? kAnchors[keyPoint] : std::span<const int>();
}

std::span<const int> HumanPlayerFaceHandler::eyeNeighbourVertices() { return kEyeNeighbours; }

HumanPlayerFaceHandler::HumanPlayerFaceHandler(HumanPlayer* humanPlayer)
    : humanPlayer_(humanPlayer), sayingClipName_(humanPlayer->uniqueName() + "saying") {}

// The unique_ptr members point to types the header only declares, so their deletion has to be
// compiled here.
HumanPlayerFaceHandler::~HumanPlayerFaceHandler() = default;

void HumanPlayerFaceHandler::actOnBirth(wk::Geometry* faceGeometry) {
    faceTexture_ = std::shared_ptr<wk::Texture>(wk::Texture::fromBitmap(
        std::make_shared<wk::Image>(FACE_TEXTURE_SIZE, FACE_TEXTURE_SIZE, false, opaque(FACE_FILL_COLOUR)), false, true));

    GameSupport* support = humanPlayer_->gameLevel()->game()->gameSupport();
    const std::string path = HumanPlayer::getHumanPlayerCustomTexturePath(humanPlayer_->uniqueName());
    wk::Bytes bytes;
    try {
        support->loadObject(path, bytes);
    } catch (const wk::PlatformError& error) {
        // An unreadable picture costs the picture, not the human.
        humanPlayer_->reportStoreProblem(error.what());
        // Dropping whatever the failed load left leads to the no-picture branch below.
        bytes.clear();
    }
    if (bytes.size() > 0) {
        // No name: bytes that are no picture leave the fill colour without a word.
        support->loadBitmapTexture(bytes, faceTexture_);
    } else {
        fillRect_ = {0, 0, FACE_TEXTURE_SIZE, FACE_TEXTURE_SIZE};
        faceTexture_->image()->fillRect(fillRect_, opaque(FACE_NO_PICTURE_COLOUR));
        faceTexture_->markChanged();
    }

    faceSetting_ = std::make_unique<wk::MaterialSetting>();
    faceSetting_->texture = faceTexture_.get();
    faceSetting_->specularColor = 0xFFFFFF;
    faceSetting_->specularStrength = 0.1;
    faceSetting_->gloss = 4;

    // Every birth starts from the model's own face; no other character's key points reach it.
    modelFaceGeometry_ = faceGeometry;
    faceGeometry_ = faceGeometry ? std::shared_ptr<wk::Geometry>(faceGeometry->clone()) : std::make_shared<wk::Geometry>();
    // Guarantees that part 0 exists, since later code reads it unchecked. An empty part fails
    // bFaceLayout, so such a face is never bent.
    if (faceGeometry_->partCount() == 0) faceGeometry_->addPart();
    faceGeometry_->part(0).commit(true, true);
    // A separate copy keeps the animator's target apart from the closed-mouth shape, which is
    // itself a frame of the clip.
    drawnGeometry_ = faceGeometry_->clone();
    faceMesh_ = std::make_unique<wk::Mesh>(drawnGeometry_.get(), humanPlayer_->gameLevel()->gameMaterialManager()->getMat_HumanPlayerFace(),
                                           faceSetting_.get(), static_cast<FocusableGameObject*>(humanPlayer_));
    fitFaceBounds();
    humanPlayer_->bodyMesh()->attach(*faceMesh_, false, HumanSkeletonConst::SKELETONID_HEAD);
}

// Measures the undrawn closed-mouth shape, so the talking mouth does not alter the bounds.
// faceHeight reads the result, so this must have run before a morph.
void HumanPlayerFaceHandler::fitFaceBounds() {
    faceMesh_->setBounds(faceGeometry_->fitBounds(wk::BoundingVolume::Kind::Box));
}

double HumanPlayerFaceHandler::faceHeight() const {
    const wk::BoundingVolume& b = faceMesh_->bounds();
    return b.max().y - b.min().y;
}

void HumanPlayerFaceHandler::buildFaceSetting(CustomSetting& setting) const {
    setting.bSupportFaceModel = true;
    setting.bSupportAlpha = false;
    setting.bSupportHoldModel = false;
    // Without the expected vertices the three flags are still set, but the key points stay as they
    // came.
    if (!faceGeometry_ || !bFaceLayout(*faceGeometry_)) return;
    for (std::size_t k = 0; k < CustomSetting::FACE_KEY_POINT_COUNT; ++k) {
        CustomPoint& point = setting.faceKeyPoint(k);
        meanUv(faceGeometry_->part(0), kAnchors[k], point.x, point.y);
    }
}

void HumanPlayerFaceHandler::notifyCustomSettingValidate() {
    if (!faceMesh_) return;
    // Taken before any vertex moves, so all shifts and the mouth opening share one scale even if
    // the bending changes the height.
    const double f = faceHeight();
    const CustomSetting* setting = humanPlayer_->customSetting();
    wk::SubGeometry& part = faceGeometry_->part(0);
    if (setting && bFaceLayout(*faceGeometry_)) {
        // Each shift is measured from where the anchors are now, so unchanged points move nothing.
        for (std::size_t k = 0; k < CustomSetting::FACE_KEY_POINT_COUNT; ++k) {
            double u = 0.0, v = 0.0;
            meanUv(part, kAnchors[k], u, v);
            // With anchors averaging u = 0.30 and the key point at 0.32, du is 0.02. Moving all
            // anchors by it brings their mean to 0.32.
            const double du = setting->faceKeyPoint(k).x - u;
            const double dv = setting->faceKeyPoint(k).y - v;
            for (int i : kAnchors[k]) moveVertex(part, i, du, dv, f, 1.0);
            // Each eye contributes half, so when both shift by 0.02 the neighbours move 0.01 twice
            // and keep up with them.
            if (k == CustomSetting::LEFT_EYE || k == CustomSetting::RIGHT_EYE)
                for (int i : kEyeNeighbours) moveVertex(part, i, du, dv, f, 0.5);
        }
    }
    // Must precede the copy, which takes the normals and tangents as they stand.
    part.commit(true, true);
    copyToDrawnGeometry();

    std::shared_ptr<wk::Geometry> open = buildSayingGeometry(f);
    HumanPlayerCommonElement* common = humanPlayer_->commonElement();
    wk::AnimationSet* set = common ? common->humanFaceAnimationSet() : nullptr;
    if (set) {
        // The set is shared by the level's humans, and the human's unique name in the clip name
        // keeps their clips apart. A clip from an earlier validation keeps its timing and only
        // gets new frames.
        if (auto* clip = dynamic_cast<wk::VertexClipNode*>(set->getNode(sayingClipName_))) {
            clip->setFrame(0, faceGeometry_);
            clip->setFrame(1, std::move(open));
        } else if (!set->hasNode(sayingClipName_)) {
            auto made = std::make_shared<wk::VertexClipNode>(sayingClipName_);
            made->looping = true;
            made->joinLastFrame = true;
            made->addFrame(faceGeometry_, MOUTH_CLOSED_MS);
            made->addFrame(std::move(open), MOUTH_OPEN_MS);
            set->addNode(std::move(made));
        }
        faceAnimator_ = std::make_unique<GameVertexAnimator>(set, sayingClipName_);
        faceAnimator_->setTarget(drawnGeometry_.get());
        // A step of zero applies the first frame without advancing time.
        faceAnimator_->deltaUpdate(0);
    }
    fitFaceBounds();
}

// Only vertex data is carried over; the rest of the part stays as cloned at birth.
void HumanPlayerFaceHandler::copyToDrawnGeometry() {
    const wk::SubGeometry& from = faceGeometry_->part(0);
    wk::SubGeometry& to = drawnGeometry_->part(0);
    to.positions = from.positions;
    to.normals = from.normals;
    to.tangents = from.tangents;
    to.uv0 = from.uv0;
    to.uv1 = from.uv1;
    to.commit();
}

// Starts from the bent face, so it must be called after the morph. Only heights change, not
// texture coordinates, so the picture stretches with the mouth. With f = 20 the two upper vertices
// drop 0.5 and the others 1. A face without the expected layout comes back as an unchanged clone.
std::shared_ptr<wk::Geometry> HumanPlayerFaceHandler::buildSayingGeometry(double f) const {
    std::shared_ptr<wk::Geometry> open(faceGeometry_->clone());
    if (bFaceLayout(*open)) {
        wk::SubGeometry& part = open->part(0);
        for (int i : kUpperLowerLip) part.positions[static_cast<std::size_t>(i)].y -= static_cast<float>(0.025 * f);
        for (int i : kLowerLipAndChin) part.positions[static_cast<std::size_t>(i)].y -= static_cast<float>(0.05 * f);
        part.commit(true, true);
    }
    return open;
}

double HumanPlayerFaceHandler::sayingTime() const {
    const wk::AnimationState* state = faceAnimator_ ? faceAnimator_->activeState() : nullptr;
    return state ? state->time() : 0.0;
}

void HumanPlayerFaceHandler::actOnTimeTick() {
    if (!faceAnimator_) return;
    const ScriptPlayerSayWordsHandler* say = humanPlayer_->humanPlayerSayWordsHandler();
    if (say && say->bSpeaking()) {
        // Six steps of 40 ms make one cycle of 160 + 80 = 240 ms. If speech ends at 120, the
        // branch below steps through 160 and 200 to 240, where the remainder is 0 and the mouth
        // rests.
        faceAnimator_->deltaUpdate(40);
    } else if (std::fmod(sayingTime(), MOUTH_CYCLE_MS) > 0.0) {
        // The cycle under way finishes, so the mouth stops closed.
        faceAnimator_->deltaUpdate(40);
    }
}

void HumanPlayerFaceHandler::notifySayOut() {
    wk::AnimationState* state = faceAnimator_ ? faceAnimator_->activeState() : nullptr;
    if (!state) return;
    // The clip's time counts from this offset, so setting it to the animator's present time
    // restarts the cycle at 0. The zero step below shows this at once instead of at the next tick.
    state->setOffset(faceAnimator_->absoluteTime());
    state->phase(0);
    faceAnimator_->deltaUpdate(0);
}

void HumanPlayerFaceHandler::notifyCustomTextureValidate() {
    if (faceTexture_) faceTexture_->markChanged();
}

// Stores the picture as PNG where actOnBirth looks for it, so the next birth shows it. Cancelling
// only skips the write; the picture in memory is not restored here.
void HumanPlayerFaceHandler::notifyCustomCompleted(bool bCancel) {
    if (bCancel || !faceTexture_ || !faceTexture_->image()) return;
    humanPlayer_->gameLevel()->game()->gameSupport()->saveObject(
        wk::Bytes(wk::ImageCodec::encodePng(*faceTexture_->image())),
        HumanPlayer::getHumanPlayerCustomTexturePath(humanPlayer_->uniqueName()));
}

void HumanPlayerFaceHandler::actOnDeath() {
    if (faceMesh_) faceMesh_->removeFromParent();
    // The setting holds a bare pointer, so it is cleared before this handler gives up its share of
    // the texture. Others who took the shared pointer keep the picture alive.
    if (faceSetting_) faceSetting_->texture = nullptr;
    faceTexture_.reset();
}
