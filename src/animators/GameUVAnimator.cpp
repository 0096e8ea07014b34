/*
 * Hands the set to the base animator, then plays the first clip.
 */
#include "animators/GameUVAnimator.h"

GameUVAnimator::GameUVAnimator(wk::AnimationSet* animationSet, const std::string& firstClipName)
    : wk::UVAnimator(animationSet) {
    play(firstClipName);
}
