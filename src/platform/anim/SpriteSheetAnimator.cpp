/*
 * Copies the active clip's current cell at each evaluation, or a default cell without one.
 */
#include "platform/anim/SpriteSheetAnimator.h"

namespace wk {

void SpriteSheetAnimator::evaluate() {
    const SpriteSheetClipState* state = activeSheetState();
    const SpriteSheetFrame* f = state ? state->clip().frameAt(state->position()) : nullptr;
    current_ = f ? *f : SpriteSheetFrame{};
}

}  // namespace wk
