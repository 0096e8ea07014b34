/*
 * Hands the set to the base animator, then plays the first clip.
 */
#include "animators/GameVertexAnimator.h"

GameVertexAnimator::GameVertexAnimator(wk::AnimationSet* animationSet, const std::string& firstClipName)
    : wk::VertexAnimator(animationSet) {
    play(firstClipName);
}
