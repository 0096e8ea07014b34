/*
 * Stores the active clip's sampled transform, or a default one without a clip.
 */
#include "platform/anim/UVAnimator.h"

namespace wk {

void UVAnimator::evaluate() {
    const UVClipState* state = activeUVState();
    current_ = state ? state->clip().sample(state->position()) : UVFrame{};
}

}  // namespace wk
