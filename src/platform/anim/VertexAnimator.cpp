/*
 * Looks up the two frames around the active state's position, blends them into the target part by
 * part, and commits once after the last part.
 */
#include "platform/anim/VertexAnimator.h"

#include "platform/scene/Geometry.h"

namespace wk {

void VertexAnimator::evaluate() {
    const VertexClipState* state = activeVertexState();
    // segment_ is filled before the target is checked, so currentSegment also works without a
    // target. With no state or segment, the target keeps its last shape.
    if (!state || !state->clip().locate(state->position(), segment_)) return;
    const auto& frames = state->clip().frames();
    const Geometry* a = frames[segment_.from].get();
    const Geometry* b = frames[segment_.to].get();
    if (!target_ || !a || !b) return;
    const float k = static_cast<float>(segment_.k);
    for (std::size_t p = 0; p < target_->partCount() && p < a->partCount() && p < b->partCount(); ++p) {
        SubGeometry& out = target_->part(p);
        const SubGeometry& pa = a->part(p);
        const SubGeometry& pb = b->part(p);
        const std::size_t n = out.positions.size();
        if (pa.positions.size() != n || pb.positions.size() != n) continue;
        for (std::size_t i = 0; i < n; ++i) out.positions[i] = pa.positions[i] + (pb.positions[i] - pa.positions[i]) * k;
        // Normals are blended only if all three parts have one per vertex; otherwise the target's
        // stay.
        if (out.normals.size() == n && pa.normals.size() == n && pb.normals.size() == n) {
            for (std::size_t i = 0; i < n; ++i) out.normals[i] = pa.normals[i] + (pb.normals[i] - pa.normals[i]) * k;
        }
    }
    target_->commit();
}

}  // namespace wk
