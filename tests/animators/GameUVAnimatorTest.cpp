/*
 * Drives an animator with chosen time steps over clips small enough to check by arithmetic, and
 * compares the interpolated UV values with exact numbers. The clips sit in a one-node set and are
 * found by name; deltaUpdate moves time on, while the active state's offset and phase shift where
 * the clip stands.
 */
#include "animators/GameUVAnimator.h"
#include "platform/anim/AnimationSet.h"

#include <gtest/gtest.h>

namespace {

using wk::UVFrame;

std::unique_ptr<wk::AnimationSet> setWith(std::string name, std::vector<UVFrame> frames) {
    auto set = std::make_unique<wk::AnimationSet>();
    set->addNode(std::make_shared<wk::UVClipNode>(std::move(name), std::move(frames)));
    return set;
}

TEST(GameUVAnimator, InterpolatesKeysAndRepeats) {
    // The last field is the time a key takes to reach the next, so the closing key's 0 adds no
    // time. The clip lasts 2000: at 1500 offsetU is halfway from 0 to 1, and at 2000 it is back at
    // -1.
    const auto set = setWith("slide", {UVFrame{-1, 0, 1, 1, 0, 1000}, UVFrame{0, 0, 2, 2, 0, 1000}, UVFrame{1, 0, 1, 1, 0, 0}});
    GameUVAnimator a(set.get(), "slide");
    EXPECT_EQ(a.activeNode()->name(), "slide");
    EXPECT_EQ(a.current().offsetU, -1);
    const struct {
        double step, offsetU, scaleU;
    } steps[] = {{500, -0.5, 1.5}, {500, 0, 2}, {500, 0.5, 1.5}, {500, -1, 1}, {250, -0.75, 1.25}};
    for (const auto& s : steps) {
        a.deltaUpdate(s.step);
        EXPECT_DOUBLE_EQ(a.current().offsetU, s.offsetU) << a.absoluteTime();
        EXPECT_DOUBLE_EQ(a.current().scaleU, s.scaleU) << a.absoluteTime();
    }
    EXPECT_EQ(a.absoluteTime(), 2250);
    EXPECT_EQ(a.activeState()->time(), 2250);
}

TEST(GameUVAnimator, OffsetAndPhaseRestartTheClip) {
    const auto set = setWith("r", {UVFrame{0, 0, 1, 1, 0, 400}, UVFrame{0, 0, 1, 1, 360, 0}});
    GameUVAnimator a(set.get(), "r");
    a.deltaUpdate(100);
    a.activeState()->setOffset(100);  // restart now
    a.deltaUpdate(40);
    EXPECT_DOUBLE_EQ(a.current().rotation, 36);
    // Half of the 400 clip is time 200, giving 180 degrees; stepping back 100 leaves a quarter,
    // 90.
    a.activeState()->phase(0.5);
    a.deltaUpdate(0);
    EXPECT_DOUBLE_EQ(a.current().rotation, 180);
    a.deltaUpdate(-100);
    EXPECT_DOUBLE_EQ(a.current().rotation, 90);
}

TEST(GameUVAnimator, UnknownClipLeavesTheIdentity) {
    wk::AnimationSet set;
    GameUVAnimator a(&set, "none");
    a.deltaUpdate(40);
    EXPECT_EQ(a.current().rotation, 0);
    EXPECT_EQ(a.current().scaleU, 1);
    EXPECT_EQ(a.activeState(), nullptr);
}

}  // namespace
