#pragma once

#include "platform/anim/AnimatorBase.h"
#include "platform/anim/UVAnimation.h"

namespace wk {

// Plays UV clips; its output is the texture transform of the active clip at its state's
// position (the identity without a clip). Drawn as uv' = R * S * (uv - 0.5) + 0.5 + offset.
class UVAnimator : public AnimatorBase {
public:
    using AnimatorBase::AnimatorBase;
    const UVFrame& current() const { return current_; }
    UVClipState* activeUVState() const { return dynamic_cast<UVClipState*>(activeState()); }

protected:
    void evaluate() override;

private:
    UVFrame current_;
};

}  // namespace wk
