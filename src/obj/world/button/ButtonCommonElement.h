#pragma once

#include "obj/base/CommonElement.h"

#include <memory>
#include <string>

namespace wk {
class AnimationSet;
class Skeleton;
}  // namespace wk

// The level's shared element of trigger buttons: the pop clip over the button's skeleton and
// the circle's expanding UV clip, one set of each for every button of the level.
class ButtonCommonElement : public CommonElement {
public:
    static constexpr const char* UNIQUE_NAME = "ButtonCommonElement";
    static constexpr const char* POP_CLIP = "anim_button_pop";
    static constexpr const char* CIRCLE_CLIP = "anim_buttoncircle_expand";
    static constexpr const char* SKELETON = "skel_button";

    // Registers as "ButtonCommonElement" whatever name is given.
    ButtonCommonElement(const std::string& uniqueName, GameLevel* gameLevel);
    ~ButtonCommonElement() override;

    // A missing clip or skeleton fails the birth with an error naming it.
    void actOnBirth() override;

    wk::AnimationSet* animset_button() const { return animset_button_.get(); }
    wk::AnimationSet* animset_buttoncircle() const { return animset_buttoncircle_.get(); }
    const wk::Skeleton* skeleton_button() const { return skeleton_button_; }

private:
    std::unique_ptr<wk::AnimationSet> animset_button_;
    std::unique_ptr<wk::AnimationSet> animset_buttoncircle_;
    const wk::Skeleton* skeleton_button_ = nullptr;
};
