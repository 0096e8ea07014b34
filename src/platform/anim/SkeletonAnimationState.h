#pragma once

#include "platform/anim/AnimationState.h"
#include "platform/scene/Skeleton.h"

namespace wk {

// A state that yields a skeleton pose. The pose is the state's own and stays valid until the
// state's next pose query; callers copy what they keep.
class SkeletonAnimationState : public AnimationState {
public:
    using AnimationState::AnimationState;
    // The pose at the state's time; skeleton may be null where the node needs no joint count.
    virtual const SkeletonPose& skeletonPose(const Skeleton* skeleton) = 0;

protected:
    // Room for one joint pose per joint of the animator's skeleton, so that a state first used
    // in play does not allocate.
    void reserveFor(SkeletonPose& pose) const;
};

}  // namespace wk
