/*
 * Gives the custom set the human skeleton's joint weight count, names new clips from a running
 * counter and mirrors a pose in place.
 */
#include "obj/player/script/human/animators/HumanPlayerAnimationSet.h"

#include "obj/player/script/human/animators/HumanSkeletonConst.h"

#include <utility>

HumanPlayerAnimationSet::HumanPlayerAnimationSet() : GameUserCustomAnimationSet(HumanSkeletonConst::WEIGHT_JOINT_NUMBER) {}

std::string HumanPlayerAnimationSet::generateCustomAnimName() { return CUSTOM_NAME_PREFIX + std::to_string(nameCounter_++); }

void HumanPlayerAnimationSet::mirorSkeletonPose(wk::SkeletonPose& pose) const {
    static constexpr std::pair<int, int> kPairs[] = {{4, 8}, {5, 9}, {6, 10}, {7, 11}, {15, 18}, {16, 19}, {17, 20}};
    auto& joints = pose.jointPoses;
    for (const auto& [l, r] : kPairs) {
        // The second index of each pair is the larger one, so this test covers both; a pose of 12
        // joints mirrors 4 to 11 and skips the pairs from 15 on.
        if (static_cast<std::size_t>(r) >= joints.size()) continue;
        std::swap(joints[l].orientation, joints[r].orientation);
        for (const int j : {l, r}) {
            joints[j].orientation.y = -joints[j].orientation.y;
            joints[j].orientation.z = -joints[j].orientation.z;
        }
    }
}
