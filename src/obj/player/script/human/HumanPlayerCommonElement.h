#pragma once

#include "obj/base/CommonElement.h"
#include "platform/scene/Skeleton.h"

#include <memory>
#include <string>

class HumanPlayerAnimationSet;

namespace wk {
class AnimationSet;
class Texture;
}  // namespace wk

// The per-level shared element of all humans: the one animation set every human's animator
// plays from (the ten standard clips, each human's own nodes and the story's custom clips), the
// standard pose and its hip length that retargeting scales by, the mock-shadow texture and the
// shared face vertex set. Found by its unique name, whatever name it is built with.
class HumanPlayerCommonElement : public CommonElement {
public:
    static constexpr const char* UNIQUE_NAME = "HumanPlayerCommonElement";
    static constexpr const char* STANDARD_POSE = "anim_human_pose";
    static constexpr const char* SHADOW_TEXTURE = "t_humanmockshadow";
    // In the order they are added to the set.
    static constexpr const char* STANDARD_CLIPS[10] = {
        "anim_human_stand",    "anim_human_turnleft",     "anim_human_turnright",   "anim_human_walk",
        "anim_human_leftwalk", "anim_human_rightwalk",    "anim_human_backwardwalk", "anim_human_femalewalk",
        "anim_human_run",      "anim_human_siting"};

    // Requests the shadow texture and the eleven human clip files, in that order.
    HumanPlayerCommonElement(const std::string& uniqueName, GameLevel* gameLevel);
    ~HumanPlayerCommonElement() override;

    // Builds the set from the loaded clips and loads the story's custom clips. A missing
    // texture, pose or clip fails the birth with an error naming it.
    void actOnBirth() override;

    HumanPlayerAnimationSet* humanStandardAnimationSet() const { return humanStandardAnimationSet_.get(); }
    wk::AnimationSet* humanFaceAnimationSet() const { return humanFaceAnimationSet_.get(); }
    const wk::SkeletonPose& humanStandardSkeletonPose() const { return humanStandardSkeletonPose_; }
    double humanStandardSkeletonHipLength() const { return humanStandardSkeletonHipLength_; }
    wk::Texture* humanMockShadowTexture() const { return humanMockShadowTexture_.get(); }

private:
    std::unique_ptr<HumanPlayerAnimationSet> humanStandardAnimationSet_;
    std::unique_ptr<wk::AnimationSet> humanFaceAnimationSet_;
    wk::SkeletonPose humanStandardSkeletonPose_;
    double humanStandardSkeletonHipLength_ = 0.0;
    std::shared_ptr<wk::Texture> humanMockShadowTexture_;
};
