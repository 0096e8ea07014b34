#pragma once

#include "platform/anim/AnimatorBase.h"
#include "platform/anim/SpriteSheetAnimation.h"

namespace wk {

// Plays sprite-sheet clips; its output is the cell of the active clip at its state's position
// (a whole-texture cell on sheet 0 without a clip).
class SpriteSheetAnimator : public AnimatorBase {
public:
    using AnimatorBase::AnimatorBase;
    const SpriteSheetFrame& current() const { return current_; }
    SpriteSheetClipState* activeSheetState() const { return dynamic_cast<SpriteSheetClipState*>(activeState()); }

protected:
    void evaluate() override;

private:
    SpriteSheetFrame current_;
};

}  // namespace wk
