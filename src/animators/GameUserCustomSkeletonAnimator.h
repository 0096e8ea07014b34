#pragma once

#include "animators/GameSkeletonAnimator.h"

// A skeleton animator whose pose the player may edit. Its owner names the delta and retarget
// nodes it poses through; the plain class (the creation tools' preview) has none and fails.
class GameUserCustomSkeletonAnimator : public GameSkeletonAnimator {
public:
    using GameSkeletonAnimator::GameSkeletonAnimator;

    virtual std::string DeltaNodeName() const;
    virtual std::string RRNodeName() const;
};
