/*
 * Passes the set and skeleton to the base, then plays the first clip at once.
 */
#include "animators/GameSkeletonAnimator.h"

GameSkeletonAnimator::GameSkeletonAnimator(wk::AnimationSet* animationSet, const wk::Skeleton* skeleton,
                                           const std::string& firstClipName)
    : wk::SkeletonAnimator(animationSet, skeleton) {
    play(firstClipName);
}
