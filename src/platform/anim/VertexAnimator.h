#pragma once

#include "platform/anim/AnimatorBase.h"
#include "platform/anim/VertexAnimation.h"

namespace wk {

class Geometry;

// Plays vertex clips into a target geometry: each evaluation blends the positions (and normals)
// of the two frames around the state's position into the target's parts and commits it. Frame
// parts whose vertex count differs from the target's are skipped.
class VertexAnimator : public AnimatorBase {
public:
    using AnimatorBase::AnimatorBase;
    void setTarget(Geometry* target) { target_ = target; }
    Geometry* target() const { return target_; }
    // The frames and weight of the last evaluation.
    const ClipTiming::Segment& currentSegment() const { return segment_; }
    VertexClipState* activeVertexState() const { return dynamic_cast<VertexClipState*>(activeState()); }

protected:
    void evaluate() override;

private:
    Geometry* target_ = nullptr;
    ClipTiming::Segment segment_;
};

}  // namespace wk
