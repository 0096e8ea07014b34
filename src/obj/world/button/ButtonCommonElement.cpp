/*
 * Builds at birth the animation data that the level's buttons share, so that each button needs
 * only its own animators. The constructor requests the archive, and actOnBirth turns its clip and
 * skeleton into the sets that the getters hand out. Those getters return null until then, so this
 * element must be born before any button.
 */
#include "obj/world/button/ButtonCommonElement.h"

#include "platform/anim/AnimationSet.h"
#include "platform/anim/SkeletonClipNode.h"
#include "platform/anim/UVAnimation.h"
#include "platform/assetload/SkeletonClipData.h"
#include "platform/core/PlatformError.h"
#include "support/asset/EngineAsset.h"

ButtonCommonElement::ButtonCommonElement(const std::string& /*uniqueName*/, GameLevel* gameLevel)
    : CommonElement(UNIQUE_NAME, gameLevel) {
    requestAsset("g_button.awd");
}

ButtonCommonElement::~ButtonCommonElement() = default;

void ButtonCommonElement::actOnBirth() {
    CommonElement::actOnBirth();
    const EngineAsset* clip = getAsset(POP_CLIP);
    if (!clip || !clip->clip()) throw wk::PlatformError(std::string("ButtonCommonElement: no clip ") + POP_CLIP);
    const EngineAsset* skeleton = getAsset(SKELETON);
    if (!skeleton || !skeleton->skeleton())
        throw wk::PlatformError(std::string("ButtonCommonElement: no skeleton ") + SKELETON);
    // The skeleton is borrowed, not owned, so the asset must outlive this element.
    skeleton_button_ = skeleton->skeleton();

    animset_button_ = std::make_unique<wk::AnimationSet>(1);
    std::shared_ptr<wk::SkeletonClipNode> pop = wk::SkeletonClipNode::fromClipData(*clip->clip());
    pop->setName(POP_CLIP);
    animset_button_->addNode(std::move(pop));

    // Grows from 8 to 0.2 times the texture's repeat and back, 3 s each way, looping.
    animset_buttoncircle_ = std::make_unique<wk::AnimationSet>();
    animset_buttoncircle_->addNode(std::make_shared<wk::UVClipNode>(
        CIRCLE_CLIP, std::vector<wk::UVFrame>{wk::UVFrame{0, 0, 8, 8, 0, 3000}, wk::UVFrame{0, 0, 0.2, 0.2, 0, 3000}},
        true));
}
