#pragma once

#include "platform/scene/Skeleton.h"

#include <glm/gtc/matrix_transform.hpp>

#include <memory>

// A chain of `count` joints, each 10 above its parent in the bind pose.
inline std::unique_ptr<wk::Skeleton> chainSkeleton(int count) {
    auto s = std::make_unique<wk::Skeleton>();
    for (int i = 0; i < count; ++i) {
        wk::Joint j;
        j.name = "j" + std::to_string(i);
        j.parentIndex = i - 1;
        j.inverseBindPose = glm::translate(glm::dmat4(1.0), glm::dvec3(0, -10.0 * i, 0));
        s->addJoint(j);
    }
    return s;
}

// A pose of `count` joints turned by `degrees` about z, each 10 above its parent.
inline wk::SkeletonPose turnedPose(int count, double degrees, double rootY = 0.0) {
    wk::SkeletonPose p;
    for (int i = 0; i < count; ++i) {
        wk::JointPose jp;
        jp.orientation = glm::angleAxis(glm::radians(degrees), glm::dvec3(0, 0, 1));
        jp.translation = glm::dvec3(0, i == 0 ? rootY : 10.0, 0);
        p.jointPoses.push_back(jp);
    }
    return p;
}
