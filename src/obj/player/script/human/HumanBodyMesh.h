#pragma once

#include "platform/scene/Mesh.h"

#include <glm/glm.hpp>

class HumanPlayerSkeletonAnimator;

// A human's skinned body: picked by spheres on its chest, shoulders, upper arms, head and thighs
// where the animation has them now (no triangles), and bounded by a sphere that sits on its hip
// wherever the animation puts it, so that the partition places the body where it stands.
class HumanBodyMesh : public wk::Mesh {
public:
    struct PickSphere {
        int joint;
        double boneLengths;  // radius in lengths of the joint's own bone
    };
    static constexpr PickSphere PICK_SPHERES[8] = {{3, 4.0},  {4, 0.35}, {5, 0.8},  {8, 0.35},
                                                   {9, 0.8},  {13, 1.8}, {15, 1.5}, {18, 1.5}};

    using wk::Mesh::Mesh;

    // The animator whose reference bone lengths size the spheres; null leaves picking to nothing.
    void setHumanAnimator(const HumanPlayerSkeletonAnimator* animator) { animator_ = animator; }
    const HumanPlayerSkeletonAnimator* humanAnimator() const { return animator_; }

    bool rayTest(const wk::SceneRay& ray, wk::PickResult& out) const override;
    void sceneBounds(glm::dvec3& outMin, glm::dvec3& outMax) const override;

private:
    const HumanPlayerSkeletonAnimator* animator_ = nullptr;
    mutable glm::dmat4 boundsMatrix_{1.0};
};
