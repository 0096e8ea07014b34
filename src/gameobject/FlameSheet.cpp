/*
 * Plays a looping sprite sheet for many flames: the clip set is shared, while each animator keeps
 * its own place in it.
 */
#include "gameobject/FlameSheet.h"

#include "animators/GameSheetAnimator.h"
#include "platform/anim/AnimationSet.h"
#include "platform/scene/MaterialSetting.h"

FlameSheet::FlameSheet() : set_(std::make_unique<wk::AnimationSet>()) {
    auto clip = GameSheetAnimator::generateSpriteSheetClipNode(CLIP, 4, 1);
    clip->looping = true;
    set_->addNode(clip);
}

FlameSheet::~FlameSheet() = default;

std::unique_ptr<GameSheetAnimator> FlameSheet::animator() const {
    // The animator gets a plain pointer to the set this sheet owns, so the sheet must outlive the
    // animators it hands out.
    auto a = std::make_unique<GameSheetAnimator>(set_.get(), CLIP);
    return a;
}

void FlameSheet::advance(GameSheetAnimator& animator, wk::MaterialSetting* setting, double milliseconds) {
    animator.deltaUpdate(milliseconds);
    show(animator, setting);
}

void FlameSheet::show(const GameSheetAnimator& animator, wk::MaterialSetting* setting) {
    if (!setting) return;
    // A cell maps uv to uv * scale + offset; the setting's transform scales about the centre.
    const wk::SpriteSheetFrame& f = animator.current();
    // For a cell with scaleU 0.25 and offsetU 0.25 the shift is 0.25 - 0.75 * 0.5 = -0.125.
    // Scaling about the centre maps u = 0 to 0.375, and the shift brings it to 0.25, the cell's
    // left edge.
    setting->uvTransform = {f.offsetU + (f.scaleU - 1.0) * 0.5, f.offsetV + (f.scaleV - 1.0) * 0.5, f.scaleU,
                            f.scaleV, 0.0};
}
