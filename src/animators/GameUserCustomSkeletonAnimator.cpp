/*
 * Both getters throw, so posing through these nodes needs a subclass that overrides them with its
 * own node names.
 */
#include "animators/GameUserCustomSkeletonAnimator.h"

#include "platform/core/PlatformError.h"

std::string GameUserCustomSkeletonAnimator::DeltaNodeName() const {
    throw wk::PlatformError("GameUserCustomSkeletonAnimator.get DeltaNodeName");
}

std::string GameUserCustomSkeletonAnimator::RRNodeName() const {
    throw wk::PlatformError("GameUserCustomSkeletonAnimator.get RRNodeName");
}
