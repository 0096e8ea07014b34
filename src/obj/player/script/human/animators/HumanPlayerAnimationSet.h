#pragma once

#include "animators/GameUserCustomAnimationSet.h"

// The human form of the custom set, shared by every human of a level: four joint weights per
// vertex, the file "humanplayer_customanim.dat", new clip names "h_act_" + a counter, and a left
// to right mirror of a human pose.
class HumanPlayerAnimationSet : public GameUserCustomAnimationSet {
public:
    static constexpr const char* CUSTOM_NAME_PREFIX = "h_act_";

    HumanPlayerAnimationSet();

    static const char* getCustomAnimSetPath() { return "humanplayer_customanim.dat"; }
    std::string customAnimSetPath() const override { return getCustomAnimSetPath(); }
    // "h_act_" and the run's counter, which then goes up by one.
    std::string generateCustomAnimName() override;
    // Swaps the orientations of each left and right joint pair and negates their y and z;
    // translations and the middle joints stay.
    void mirorSkeletonPose(wk::SkeletonPose& pose) const override;

    // The counter lives for the whole run; tests start it again.
    static void resetNameCounterForTest(int value = 0) { nameCounter_ = value; }

private:
    static inline int nameCounter_ = 0;
};
