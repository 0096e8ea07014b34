/*
 * Assembles a human player from the geometry, materials and skeleton its build hooks supply, and
 * passes the game's calls on to the handlers that do the work. actOnBirth sets the order: the
 * shared element, the body with its animator, the shadow and collision shapes, the handlers, and
 * last the stored face setting. The body mesh and the skeleton animator are the shared state, as
 * sizes, attachments and collision shapes depend on them. Most forwarding methods use their
 * handler without a check and so need a completed birth, while actOnDeath and the destructor also
 * cope with a birth that stopped halfway.
 */
#include "obj/player/script/human/HumanPlayer.h"

#include "animators/GameCustomAnimManager.h"
#include "animators/GameUserCustomSkeletonAnimator.h"
#include "collision/GameCollisionManager.h"
#include "game/GameInfoManager.h"
#include "game/GameLevel.h"
#include "game/MainGame.h"
#include "materials/CustomSetting.h"
#include "materials/GameMaterial.h"
#include "materials/GameMaterialManager.h"
#include "obj/player/script/ScriptPlayerMovementController.h"
#include "obj/player/script/ScriptPlayerSayWordsHandler.h"
#include "obj/player/script/human/HumanBodyMesh.h"
#include "obj/player/script/human/HumanPlayerAssistHandler.h"
#include "obj/player/script/human/HumanPlayerCameraHandler.h"
#include "obj/player/script/human/HumanPlayerCommonElement.h"
#include "obj/player/script/human/HumanPlayerFaceHandler.h"
#include "obj/player/script/human/HumanPlayerHoldHandler.h"
#include "obj/player/script/human/HumanPlayerInputHandler.h"
#include "obj/player/script/human/HumanPlayerKeywordHandler.h"
#include "obj/player/script/human/HumanPlayerMotionHandler.h"
#include "obj/player/script/human/animators/HumanPlayerSkeletonAnimator.h"
#include "obj/player/script/human/animators/HumanSkeletonConst.h"
#include "obj/system/GOCommonElement.h"
#include "obj/system/GameObjectManager.h"
#include "platform/collision/CollisionShape.h"
#include "platform/core/PlatformError.h"
#include "platform/scene/BoundingVolume.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/MaterialSetting.h"
#include "platform/scene/Skeleton.h"
#include "platform/text/Html.h"
#include "say/Keyword.h"
#include "support/core/GameSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The shadow lies on the ground under the feet: taps there are for the ground or the feet.
class MockShadowMesh : public wk::Mesh {
public:
    using wk::Mesh::Mesh;
    bool rayTest(const wk::SceneRay&, wk::PickResult&) const override { return false; }
};

}  // namespace

HumanPlayer::HumanPlayer(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : FocusableGameObject(std::move(uniqueName), gameLevel, std::move(nickName)) {}

HumanPlayer::~HumanPlayer() {
    // Shapes and children leave the body before it goes.
    hipCollisionElement_.reset();
    lHandCollisionElement_.reset();
    rHandCollisionElement_.reset();
    // The animator was given plain pointers to these meshes, so they are taken off its list while
    // both sides still exist. The checks cover a player that was never born or whose birth threw.
    if (skeletonAnimator_ && bodyMesh_) skeletonAnimator_->removeMesh(bodyMesh_.get());
    if (skeletonAnimator_ && humanPlayerAssistHandler_) skeletonAnimator_->removeMesh(humanPlayerAssistHandler_->jointsMesh());
}

wk::Entity* HumanPlayer::getMainEntity() { return bodyMesh_.get(); }

wk::Entity* HumanPlayer::playerEntity() { return bodyMesh_.get(); }

// Of the three shapes the hip sphere alone carries the block channel; the hands just touch and
// trigger. Null until buildCollisions has run.
wk::CollisionShape* HumanPlayer::blockCollisionElement() { return hipCollisionElement_.get(); }

// Yields 0 before the animator exists and for an index outside the skeleton, so a size computed
// from it too early silently becomes 0 instead of failing.
double HumanPlayer::boneLength(int jointIndex) const {
    if (!skeletonAnimator_) return 0.0;
    const auto& lengths = skeletonAnimator_->refSkeletonBoneLength_v;
    return jointIndex >= 0 && static_cast<std::size_t>(jointIndex) < lengths.size() ? lengths[static_cast<std::size_t>(jointIndex)] : 0.0;
}

// --- build hooks -----------------------------------------------------------------------------

std::vector<const wk::Geometry*> HumanPlayer::buildBodyGeometry_v() { throw wk::PlatformError("buildBodyGeometry_v"); }
// The hooks that throw must be overridden, because birth calls them all; the message names the one
// that was not.
std::vector<GameMaterial*> HumanPlayer::buildBodyMaterial_v() { throw wk::PlatformError("buildBodyMaterial_v"); }
std::vector<wk::MaterialSetting*> HumanPlayer::buildBodyMaterialSetting_v() {
    throw wk::PlatformError("buildBodyMaterialSetting_v");
}
// The attachment hooks are optional. No geometry means that the joint carries nothing, and the
// other two hooks are then not asked for it. A joint with geometry also needs a material and a
// setting for each sub-geometry, or combine throws.
std::optional<std::vector<const wk::Geometry*>> HumanPlayer::buildBoneAttachStuffGeometry_v(int) { return std::nullopt; }
std::optional<std::vector<GameMaterial*>> HumanPlayer::buildBoneAttachStuffMaterial_v(int) { return std::nullopt; }
std::optional<std::vector<wk::MaterialSetting*>> HumanPlayer::buildBoneAttachStuffMaterialSetting_v(int) {
    return std::nullopt;
}
const wk::Skeleton* HumanPlayer::buildSkeleton() { throw wk::PlatformError("buildSkeleton"); }
wk::SkeletonPose HumanPlayer::buildSkeletonPose() { throw wk::PlatformError("buildSkeletonPose"); }
wk::Geometry* HumanPlayer::buildJointsGeometry() { throw wk::PlatformError("buildJointsGeometry"); }
wk::Geometry* HumanPlayer::buildFaceGeometry() { throw wk::PlatformError("buildFaceGeometry"); }

// Checks the hooks' lists against each other before they are indexed in parallel, then merges the
// geometries in order, so that part i of the result belongs to materials[i] and settings[i]. Three
// geometries with two materials throw under the name of the material hook; surplus materials or
// settings are ignored.
std::unique_ptr<wk::Geometry> HumanPlayer::combine(const std::vector<const wk::Geometry*>& parts,
                                                   const std::vector<GameMaterial*>& materials,
                                                   const std::vector<wk::MaterialSetting*>& settings,
                                                   const char* materialHook, const char* settingHook) const {
    for (const wk::Geometry* g : parts) {
        if (!g || g->partCount() == 0) throw wk::PlatformError(std::string(materialHook) + ": a sub-geometry is missing");
    }
    if (materials.size() < parts.size())
        throw wk::PlatformError(std::string(materialHook) + ": fewer materials than sub-geometries");
    if (settings.size() < parts.size())
        throw wk::PlatformError(std::string(settingHook) + ": fewer material settings than sub-geometries");
    return wk::Geometry::fromFirstParts(parts);
}

void HumanPlayer::buildBodyMesh() {
    const std::vector<const wk::Geometry*> parts = buildBodyGeometry_v();
    const std::vector<GameMaterial*> materials = buildBodyMaterial_v();
    const std::vector<wk::MaterialSetting*> settings = buildBodyMaterialSetting_v();
    bodyGeometry_ = combine(parts, materials, settings, "buildBodyMaterial_v", "buildBodyMaterialSetting_v");
    // The mesh gets no material of its own, since the loop below sets one for each part. It refers
    // to bodyGeometry_ by plain pointer, so that geometry has to live as long as the mesh.
    bodyMesh_ = std::make_unique<HumanBodyMesh>(bodyGeometry_.get(), nullptr, nullptr, static_cast<FocusableGameObject*>(this));
    for (std::size_t i = 0; i < parts.size(); ++i) bodyMesh_->part(i) = {materials[i], settings[i]};

    const wk::Skeleton* skeleton = buildSkeleton();
    if (!skeleton) throw wk::PlatformError("buildSkeleton");
    const wk::SkeletonPose pose = buildSkeletonPose();
    bodyMesh_->setSkeleton(skeleton);
    skeletonAnimator_ = std::make_unique<HumanPlayerSkeletonAnimator>(this, skeleton, pose);
    skeletonAnimator_->addMesh(bodyMesh_.get());
    // Until the mesh knows the animator, its rayTest reports no hit, as the sizes of the pick
    // spheres come from the animator's bone lengths.
    bodyMesh_->setHumanAnimator(skeletonAnimator_.get());

    for (int joint = 0; joint < HumanSkeletonConst::JOINT_COUNT; ++joint) {
        const auto attachParts = buildBoneAttachStuffGeometry_v(joint);
        if (!attachParts) continue;
        const auto attachMaterials = buildBoneAttachStuffMaterial_v(joint);
        const auto attachSettings = buildBoneAttachStuffMaterialSetting_v(joint);
        boneAttachGeometry_.push_back(combine(*attachParts, attachMaterials.value_or(std::vector<GameMaterial*>{}),
                                              attachSettings.value_or(std::vector<wk::MaterialSetting*>{}),
                                              "buildBoneAttachStuffMaterial_v", "buildBoneAttachStuffMaterialSetting_v"));
        auto mesh = std::make_unique<wk::Mesh>(boneAttachGeometry_.back().get(), nullptr, nullptr,
                                               static_cast<FocusableGameObject*>(this));
        // A hook that returned nothing reached combine as an empty list, and combine throws when a
        // list is shorter than the parts. Both optionals therefore hold values whenever this loop
        // has a part to set.
        for (std::size_t i = 0; i < attachParts->size(); ++i) mesh->part(i) = {(*attachMaterials)[i], (*attachSettings)[i]};
        mesh->fitBounds(wk::BoundingVolume::Kind::Sphere);
        bodyMesh_->attach(*mesh, false, joint);
        // This list pairs joints with plain pointers; boneAttachMesh_ owns the meshes. Moving the
        // owner in the next line does not move the mesh, so the pointer stays good.
        boneAttachMeshList_.emplace_back(joint, mesh.get());
        boneAttachMesh_.push_back(std::move(mesh));
    }

    const double h = hipLength();
    // The sphere is centred on the origin on purpose: HumanBodyMesh::sceneBounds shifts it to
    // where the hip is at the moment.
    bodyMesh_->setBounds(wk::BoundingVolume::sphere(glm::dvec3(0.0), 2.0 * h));
    bodyMesh_->setPickPrecision(wk::PickPrecision::Bounds);

    movementController_ = std::make_unique<ScriptPlayerMovementController>(this);
    // Speeds and limits grow with the hip length, so that large and small bodies move in
    // proportion. A hip length of 100 gives a walk speed of 2.5, a run speed of 3.5, 200 for the
    // height search up and down, and a maximum rotation velocity of 150.
    walkSpeed = 0.025 * h;
    runSpeed = 0.035 * h;
    movementController_->setMaxUp(2.0 * h);
    movementController_->setMaxDown(2.0 * h);
    movementController_->setMaxMoveVelocity(0.025 * h);
    movementController_->setMaxRotateVelocity(1.5 * h);
    movementController_->setMoveAcceleration(0.25 * h);
    movementController_->setRotateAcceleration(15.0 * h);
    // The body enters the scene last, when its skeleton, attachments and bounds are in place.
    addToScene(*bodyMesh_);
}

// Needs commonElement_ for the texture and bodyMesh_ as the parent, so it runs after both are set.
void HumanPlayer::buildMockShadowMesh() {
    auto* goCommon = dynamic_cast<GOCommonElement*>(gameLevel_->gameObjectManager()->getGOCommonElement());
    if (!goCommon || !goCommon->yUpPlane()) throw wk::PlatformError("buildMockShadowMesh: no shared plane");
    mockShadowSetting_ = std::make_unique<wk::MaterialSetting>();
    mockShadowSetting_->texture = commonElement_->humanMockShadowTexture();
    mockShadowMesh_ = std::make_unique<MockShadowMesh>(goCommon->yUpPlane(), gameLevel_->gameMaterialManager()->getMat_HumanPlayerMockShadow(),
                                                 mockShadowSetting_.get(), static_cast<FocusableGameObject*>(this));
    mockShadowMesh_->fitBounds(wk::BoundingVolume::Kind::Sphere);
    const double width = 0.618 * hipLength();
    mockShadowMesh_->setScale({width, 1.0, width});
    // One unit above the body's origin keeps the shadow from lying in the same plane as the
    // ground, where the two would compete for depth. It hangs on the body and not on a joint, so
    // the animation does not lift or tilt it.
    mockShadowMesh_->setPosition({0.0, 1.0, 0.0});
    bodyMesh_->attach(*mockShadowMesh_);
}

void HumanPlayer::buildCollisions() {
    using CM = GameCollisionManager;
    // The radii are fractions of bone lengths, which are 0 without the animator, so buildBodyMesh
    // has to come first.
    const double hipR = 1.5 * boneLength(HumanSkeletonConst::SKELETONID_ABDOMEN);
    const double lR = 0.4 * boneLength(HumanSkeletonConst::SKELETONID_LHAND);
    const double rR = 0.4 * boneLength(HumanSkeletonConst::SKELETONID_RHAND);
    hipCollisionElement_ = std::make_unique<wk::CollisionSphere>(glm::dvec3(0.0), hipR);
    hipCollisionElement_->channel = CM::COLLISION_CHANNEL_TOUCH | CM::COLLISION_CHANNEL_BLOCK | CM::COLLISION_CHANNEL_ATTACH;
    // The centre is pushed out from the hand joint by the radius, and the right hand mirrors it in
    // x. A left hand bone of 10 gives a radius of 4 and a centre of (-4, -1.8, 0); the same bone
    // on the right gives (4, -1.8, 0).
    lHandCollisionElement_ = std::make_unique<wk::CollisionSphere>(glm::dvec3(-lR, -0.45 * lR, 0.0), lR);
    lHandCollisionElement_->channel = CM::COLLISION_CHANNEL_TOUCH | CM::COLLISION_CHANNEL_TRIGGER;
    rHandCollisionElement_ = std::make_unique<wk::CollisionSphere>(glm::dvec3(rR, -0.45 * rR, 0.0), rR);
    rHandCollisionElement_->channel = CM::COLLISION_CHANNEL_TOUCH | CM::COLLISION_CHANNEL_TRIGGER;
    // Attached to joints, the shapes follow the animation. This ties them to the body mesh, which
    // is why the destructor releases them first.
    hipCollisionElement_->attachTo(*bodyMesh_, HumanSkeletonConst::SKELETONID_HIP);
    lHandCollisionElement_->attachTo(*bodyMesh_, HumanSkeletonConst::SKELETONID_LHAND);
    rHandCollisionElement_->attachTo(*bodyMesh_, HumanSkeletonConst::SKELETONID_RHAND);
}

void HumanPlayer::buildMotionHandler() { humanPlayerMotionHandler_ = std::make_unique<HumanPlayerMotionHandler>(this); }
void HumanPlayer::buildFaceHandler() { humanPlayerFaceHandler_ = std::make_unique<HumanPlayerFaceHandler>(this); }
void HumanPlayer::buildKeywordHandler() { humanPlayerKeywordHandler_ = std::make_unique<HumanPlayerKeywordHandler>(this); }
void HumanPlayer::buildCameraHandler() { humanPlayerCameraHandler_ = std::make_unique<HumanPlayerCameraHandler>(this); }
void HumanPlayer::buildAssistHandler() { humanPlayerAssistHandler_ = std::make_unique<HumanPlayerAssistHandler>(this); }
void HumanPlayer::buildInputHandler() {
    // The default handler is owned here, while humanPlayerInputHandler_ just points to the one in
    // use. setInputHandler can thus switch to another without destroying the default. A handler
    // set before birth is replaced at this point.
    defaultHumanPlayerInputHandler_ = std::make_unique<HumanPlayerInputHandler>(this);
    humanPlayerInputHandler_ = defaultHumanPlayerInputHandler_.get();
}
void HumanPlayer::buildSayWordsHandler() { humanPlayerSayWordsHandler_ = std::make_unique<ScriptPlayerSayWordsHandler>(this); }
void HumanPlayer::buildHoldHandler() { humanPlayerHoldHandler_ = std::make_unique<HumanPlayerHoldHandler>(this); }

// --- lifecycle -------------------------------------------------------------------------------

void HumanPlayer::actOnBirth() {
    FocusableGameObject::actOnBirth();
    // The shared element must already be in the level, because the shadow takes its texture from
    // it. Failing here names the player and the missing element before anything is built.
    commonElement_ = dynamic_cast<HumanPlayerCommonElement*>(
        gameLevel_->gameObjectManager()->findByName(HumanPlayerCommonElement::UNIQUE_NAME));
    if (!commonElement_ || !commonElement_->humanStandardAnimationSet())
        throw wk::PlatformError(uniqueName() + ": the level has no " + HumanPlayerCommonElement::UNIQUE_NAME);
    buildBodyMesh();
    buildMockShadowMesh();
    buildCollisions();
    buildMotionHandler();
    buildFaceHandler();
    buildKeywordHandler();
    buildCameraHandler();
    buildSayWordsHandler();
    buildAssistHandler();
    buildInputHandler();
    buildHoldHandler();
    // The handlers' own births start when all of them have been constructed, so one can reach
    // another through the player.
    humanPlayerFaceHandler_->actOnBirth(buildFaceGeometry());
    humanPlayerAssistHandler_->actOnBirth(buildJointsGeometry());
    humanPlayerSayWordsHandler_->actOnBirth();
    // Has to follow the face handler's birth, since it fills in default face settings through that
    // handler and then tells it to apply the result.
    buildCustomSetting();
    // Comes last because actOnTimeTick uses the handlers without checking them.
    registerActing(1);
}

void HumanPlayer::actOnTimeTick() {
    // Input goes first, so the camera and the other handlers work with what it changed in the same
    // tick.
    humanPlayerInputHandler_->actOnTimeTick();
    humanPlayerCameraHandler_->actOnTimeTick();
    humanPlayerAssistHandler_->actOnTimeTick();
    humanPlayerSayWordsHandler_->actOnTimeTick();
    humanPlayerFaceHandler_->actOnTimeTick();
}

void HumanPlayer::actOnDeath() {
    if (humanPlayerAssistHandler_) humanPlayerAssistHandler_->actOnDeath();
    // The level's one camera must not leave the scene with the body.
    if (humanPlayerCameraHandler_ && humanPlayerCameraHandler_->bCameraOnBody()) humanPlayerCameraHandler_->releaseProjectionHumanPlayer();
    if (humanPlayerFaceHandler_) humanPlayerFaceHandler_->actOnDeath();
    if (humanPlayerSayWordsHandler_) humanPlayerSayWordsHandler_->actOnDeath();
    // The base class is told last, after the handlers have let go of what they hold on the body.
    FocusableGameObject::actOnDeath();
}

void HumanPlayer::notifyCheckFocusUsage() {
    humanPlayerInputHandler_->notifyCheckFocusUsage();
    FocusableGameObject::notifyCheckFocusUsage();
    // These two run after the base class and so see the focus state it leaves behind, whereas the
    // input handler is told before it.
    humanPlayerCameraHandler_->notifyCheckFocusUsage();
    humanPlayerAssistHandler_->notifyCheckFocusUsage();
}

void HumanPlayer::reportStoreProblem(const std::string& message) const {
    std::fprintf(stderr, "%s\n", message.c_str());
    // The message may contain a path or a parser's text, so it is escaped before it goes into the
    // dialog. Without an info manager the line on stderr is the only report.
    if (GameInfoManager* info = gameLevel_->game()->gameInfoManager()) info->setRenderDialog(wk::escapeHtml(message));
}

// Loads the player's stored setting or falls back to defaults, and leaves customSetting_ non-null
// unless something throws. A missing file is no problem and goes unreported; a PlatformError or a
// non-finite point is reported first. If a later call finds nothing to load, the present setting
// stays. The member owns the returned object, so a later call that loads one invalidates the
// pointer.
CustomSetting* HumanPlayer::buildCustomSetting() {
    // The aliases have to be known before loadObject decodes the stored object.
    CustomSetting::registerAliases();
    GameSupport* support = gameLevel_->game()->gameSupport();
    const std::string path = getHumanPlayerCustomSettingPath(uniqueName());
    const auto report = [this](const std::string& message) { reportStoreProblem(message); };
    try {
        if (auto stored = support->loadObject(path)) customSetting_ = CustomSetting::fromAmf(*stored);
    } catch (const wk::PlatformError& error) {
        // The file stays as it is until the material tool's OK replaces it.
        report(error.what());
    }
    if (customSetting_) {
        // One coordinate that is NaN or infinite is enough to discard the whole setting, as the
        // points are not repaired singly.
        bool bFinite = std::isfinite(customSetting_->holdPoint().x) && std::isfinite(customSetting_->holdPoint().y);
        for (std::size_t k = 0; k < CustomSetting::FACE_KEY_POINT_COUNT; ++k)
            bFinite = bFinite && std::isfinite(customSetting_->faceKeyPoint(k).x) && std::isfinite(customSetting_->faceKeyPoint(k).y);
        if (!bFinite) {
            report(path + " holds key points that are not numbers; the face starts with its defaults.");
            customSetting_.reset();
        }
    }
    // Defaults live in memory for now; they reach the file when the material tool is completed
    // without cancelling.
    if (!customSetting_) {
        customSetting_ = std::make_unique<CustomSetting>();
        humanPlayerFaceHandler_->buildFaceSetting(*customSetting_);
    }
    notifyCustomMatSettingValidate(std::nullopt);
    return customSetting_.get();
}

// --- input -----------------------------------------------------------------------------------

std::optional<std::vector<std::string>> HumanPlayer::getQuickWords_v() { return humanPlayerInputHandler_->getQuickWords_v(); }
// This and the following input calls go to the handler in use, which may be one from
// setInputHandler.
std::optional<std::vector<std::string>> HumanPlayer::getReferenceCommand_v() {
    return humanPlayerInputHandler_->getReferenceCommand_v();
}
std::optional<std::vector<std::string>> HumanPlayer::getReferenceSentence_v() {
    return humanPlayerInputHandler_->getReferenceSentence_v();
}
bool HumanPlayer::handleInputWords() { return humanPlayerInputHandler_->handleInputWords(); }
bool HumanPlayer::handleGameOpt() { return humanPlayerInputHandler_->handleGameOpt(); }
bool HumanPlayer::handleGamePoke() { return humanPlayerInputHandler_->handleGamePoke(); }
void HumanPlayer::handleWords(const std::string* words) { humanPlayerInputHandler_->handleWords(words); }
void HumanPlayer::populateSentence(const std::vector<std::string>* sentences) {
    humanPlayerInputHandler_->populateSentence(sentences);
}
// Null is ignored, so the handler in use stays. The player takes no ownership: a handler given
// here must live as long as it is in use.
void HumanPlayer::setInputHandler(IHumanPlayerInputHandler* handler) {
    if (handler) humanPlayerInputHandler_ = handler;
}

std::optional<std::string> HumanPlayer::getResponseWords() { return std::string(Keyword::Control_) + uniqueName(); }

void HumanPlayer::populateFocusPosition(glm::dvec3& pos) { humanPlayerCameraHandler_->populateFocusPosition(pos); }

// Can be called before birth, when there is no banner yet, and then gives an empty string.
std::string HumanPlayer::getSayingWords() const {
    return humanPlayerSayWordsHandler_ ? humanPlayerSayWordsHandler_->getSayingWords() : std::string();
}

// --- creation tools --------------------------------------------------------------------------

void HumanPlayer::notifyCustomMatStart() { humanPlayerCameraHandler_->startProjectionHumanPlayerFace(); }
std::shared_ptr<wk::Texture> HumanPlayer::getCustomMatTexture() { return humanPlayerFaceHandler_->faceTexture(); }
void HumanPlayer::notifyCustomMatLayout() { humanPlayerCameraHandler_->adjustProjectionHumanPlayerFace(); }
void HumanPlayer::notifyCustomMatTextureValidate() { humanPlayerFaceHandler_->notifyCustomTextureValidate(); }
// The argument plays no part: the face handler gets the same call whatever is passed.
void HumanPlayer::notifyCustomMatSettingValidate(const std::optional<std::string>&) {
    humanPlayerFaceHandler_->notifyCustomSettingValidate();
}
// Ends what notifyCustomMatStart began. A cancel skips the saving, but the face handler and the
// camera are told in both cases, so the face projection is finished either way.
void HumanPlayer::notifyCustomMatCompleted(bool bCancel) {
    if (!bCancel && customSetting_)
        gameLevel_->game()->gameSupport()->saveObject(customSetting_->toAmf(), getHumanPlayerCustomSettingPath(uniqueName()));
    humanPlayerFaceHandler_->notifyCustomCompleted(bCancel);
    humanPlayerCameraHandler_->finishProjectionHumanPlayerFace();
}

// Picks the animator by rank: an explicit override, then the editor's while it drives this body,
// then the player's own. The result is null before birth unless an override is set.
GameUserCustomSkeletonAnimator* HumanPlayer::customAnimator() {
    if (customAnimatorOverride_) return customAnimatorOverride_;
    // While the animation editor's screen shows, the editor's own animator drives the body.
    GameCustomAnimManager* editor = gameLevel_ ? gameLevel_->gameCustomAnimManager() : nullptr;
    if (GameUserCustomSkeletonAnimator* shown = editor ? editor->currentAnimator() : nullptr; shown && bodyMesh_) {
        const auto& meshes = shown->meshes();
        // The editor may be showing another player, so its animator counts only if this body is
        // among its meshes.
        if (std::find(meshes.begin(), meshes.end(), bodyMesh_.get()) != meshes.end()) return shown;
    }
    return skeletonAnimator_.get();
}

void HumanPlayer::notifyCustomAnimCompleted(bool bCancel, const std::optional<std::string>& toPlayAnim) {
    // The handler takes a pointer, with null for no animation to play. It points into the caller's
    // optional, so it must not be kept after the call.
    humanPlayerMotionHandler_->notifyCustomAnimCompleted(bCancel, toPlayAnim ? &*toPlayAnim : nullptr);
}
