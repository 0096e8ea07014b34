/*
 * Gathers what a level's humans animate with, in two steps. The constructor only requests files,
 * each by name plus extension; actOnBirth then looks the loaded assets up by bare name and builds
 * from them. The pose is taken first, then the ten clip nodes, then the custom clips, and last
 * comes an empty set for the faces.
 */
#include "obj/player/script/human/HumanPlayerCommonElement.h"

#include "game/GameLevel.h"
#include "game/MainGame.h"
#include "obj/player/script/human/animators/HumanPlayerAnimationSet.h"
#include "platform/anim/SkeletonClipNode.h"
#include "platform/assetload/SkeletonClipData.h"
#include "platform/core/PlatformError.h"
#include "platform/scene/Texture.h"
#include "support/asset/EngineAsset.h"
#include "support/core/GameSupport.h"

HumanPlayerCommonElement::HumanPlayerCommonElement(const std::string& /*uniqueName*/, GameLevel* gameLevel)
    : CommonElement(UNIQUE_NAME, gameLevel) {
    GameSupport* support = gameLevel_ && gameLevel_->game() ? gameLevel_->game()->gameSupport() : nullptr;
    if (!support) return;
    requestAsset(std::string(SHADOW_TEXTURE) + ".atf");
    requestAsset(std::string(STANDARD_POSE) + ".awd");
    // Femalewalk comes before backwardwalk here but after it in STANDARD_CLIPS. The two orders are
    // independent, since actOnBirth finds each clip by name.
    static constexpr const char* kFileOrder[] = {"anim_human_stand",        "anim_human_turnleft",  "anim_human_turnright",
                                                 "anim_human_walk",         "anim_human_leftwalk",  "anim_human_rightwalk",
                                                 "anim_human_femalewalk",   "anim_human_backwardwalk", "anim_human_run",
                                                 "anim_human_siting"};
    for (const char* clip : kFileOrder) requestAsset(std::string(clip) + ".awd");
}

// Defined here because the header only declares HumanPlayerAnimationSet, and unique_ptr needs the
// full type to delete it.
HumanPlayerCommonElement::~HumanPlayerCommonElement() = default;

void HumanPlayerCommonElement::actOnBirth() {
    CommonElement::actOnBirth();
    const EngineAsset* shadow = getAsset(SHADOW_TEXTURE);
    if (!shadow || !shadow->texture()) throw wk::PlatformError(std::string("HumanPlayerCommonElement: no texture ") + SHADOW_TEXTURE);
    humanMockShadowTexture_ = shadow->sharedTexture();

    humanStandardAnimationSet_ = std::make_unique<HumanPlayerAnimationSet>();
    auto clipOf = [this](const char* name) -> const wk::SkeletonClipData& {
        const EngineAsset* asset = getAsset(name);
        if (!asset || !asset->clip()) throw wk::PlatformError(std::string("HumanPlayerCommonElement: no clip ") + name);
        return *asset->clip();
    };
    const wk::SkeletonClipData& pose = clipOf(STANDARD_POSE);
    // Joint 1 is read just below, so the pose needs at least two joints.
    if (pose.frames.empty() || pose.frames[0].jointPoses.size() < 2)
        throw wk::PlatformError(std::string("HumanPlayerCommonElement: clip ") + STANDARD_POSE + " holds no pose");
    humanStandardSkeletonPose_ = pose.frames[0];
    // The length of joint 1's translation: (0, 3, 4) gives 5.
    humanStandardSkeletonHipLength_ = glm::length(humanStandardSkeletonPose_.jointPoses[1].translation);

    for (const char* name : STANDARD_CLIPS) {
        std::shared_ptr<wk::SkeletonClipNode> node = wk::SkeletonClipNode::fromClipData(clipOf(name));
        node->setName(name);
        node->highQuality = true;
        humanStandardAnimationSet_->addNode(std::move(node));
    }
    humanStandardAnimationSet_->loadCustomAnim_v(gameLevel_->game()->gameSupport());
    // Starts empty; a human's face handler adds its saying clip when its setting is validated.
    humanFaceAnimationSet_ = std::make_unique<wk::AnimationSet>();
}
