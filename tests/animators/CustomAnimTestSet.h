#pragma once

#include "animators/GameUserCustomAnimationSet.h"

#include <string>

// A custom clip set that names clips like a human's, without a story behind it; its mirror
// negates x of every translation.
class CustomAnimTestSet : public GameUserCustomAnimationSet {
public:
    std::string customAnimSetPath() const override { return "test_customanim.dat"; }
    std::string generateCustomAnimName() override { return "h_act_" + std::to_string(counter++); }
    void mirorSkeletonPose(wk::SkeletonPose& pose) const override {
        for (auto& j : pose.jointPoses) j.translation.x = -j.translation.x;
    }
    int counter = 0;
};

namespace customanimtest {

// A two-joint pose told apart by the x of its first joint.
inline wk::SkeletonPose pose(double x) {
    wk::SkeletonPose p;
    p.jointPoses.resize(2);
    p.jointPoses[0].translation = glm::dvec3(x, 0, 0);
    return p;
}

}  // namespace customanimtest
