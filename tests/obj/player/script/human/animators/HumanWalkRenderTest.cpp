/*
 * Poses a generated human on the walk clip, renders it twice and compares the two frames pixel by
 * pixel, then decodes the packed default clip file and checks what comes out. The first test sorts
 * pixel changes by screen row, taking the rows from joint positions that the animator reports
 * after its last step, so the bands fit the second frame. The second test draws nothing: bytes
 * from the pack go through the AMF codec into clip nodes.
 */
#include "HumanRenderSupport.h"

#include "animators/CustomAnimAliases.h"
#include "animators/CustomAnimFile.h"
#include "platform/anim/SkeletonClipNode.h"
#include "platform/bytes/Bytes.h"

#include <gtest/gtest.h>

namespace {

using namespace humantest;

// The generated Ada walking on "anim_human_walk", seen from her side: two snapshots 240 ms apart
// differ where her legs are, and her head stays where it was.
TEST(HumanWalkRender, LegsMoveBetweenSnapshots) {
    WK_REQUIRE_GL();
    RenderedHuman h("ada", "Ada", {0, 90, 0});  // walking toward +x, across the view
    ASSERT_TRUE(h.ok());
    Frame& frame = h.frame;
    HumanPlayerSkeletonAnimator& animator = *h.animator;
    const auto& meshes = h.meshes;
    frame.camera.setPosition({0, 90, -260});

    // The six calls between the snapshots make up the 240 ms, so one call stands for 40 ms and
    // these ten put the walk 400 ms in.
    for (int i = 0; i < 10; ++i) animator.anim_BaseClip("anim_human_walk", 1.25);
    ASSERT_EQ(animator.getBaseClip()->name(), "anim_human_walk");
    const auto first = frame.render();
    for (int i = 0; i < 6; ++i) animator.anim_BaseClip("anim_human_walk", 1.25);
    const auto second = frame.render();

    RenderedHuman::dump("WK_DUMP_WALK", {first.get(), second.get()});
    glm::dvec3 knee, head;
    ASSERT_TRUE(animator.getSceneSkeletonTranslation(HumanSkeletonConst::SKELETONID_LSHIN, *meshes[0], knee));
    ASSERT_TRUE(animator.getSceneSkeletonTranslation(HumanSkeletonConst::SKELETONID_HEAD, *meshes[0], head));
    // Screen rows grow downward, so rows from 20 units above the left knee onward hold the legs.
    const int legTop = frame.pixelOf({0, knee.y + 20, 0}).y;
    const int headRow = frame.pixelOf(head).y;
    int legDiffs = 0, headDiffs = 0, bodyPixels = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            // The mask drops alpha, leaving the 24-bit colour that the background is compared
            // with.
            const std::uint32_t a = first->getPixel32(x, y) & 0xFFFFFF, b = second->getPixel32(x, y) & 0xFFFFFF;
            if (a != frame.background) ++bodyPixels;
            if (a == b) continue;
            if (y >= legTop) ++legDiffs;
            // The head band is seven rows high: the head joint's row and three to either side.
            if (std::abs(y - headRow) <= 3) ++headDiffs;
        }
    }
    EXPECT_GT(bodyPixels, 400);
    EXPECT_GT(legDiffs, 40) << "leg rows from " << legTop;
    // Integer division: with 41 changed leg pixels the bound is 10, so at most 9 head pixels may
    // differ.
    EXPECT_LT(headDiffs, legDiffs / 4);
}

// The embedded default file the generator writes is one this set loads whole.
TEST(HumanWalkRender, EmbeddedDefaultClipsLoadWhole) {
    const std::optional<std::vector<std::uint8_t>> bytes = humantest::pack().read("humanplayer_customanim.dat");
    ASSERT_TRUE(bytes);
    registerCustomAnimAliases();
    wk::Bytes b;
    b.writeBytes(bytes->data(), bytes->size());
    // Writing leaves the position at the end, and the decode reads from the current position, so
    // it goes back to the start first.
    b.setPosition(0);
    const CustomAnimFile::Read read = CustomAnimFile::fromValue(b.readAmf(), 21);
    EXPECT_TRUE(read.skipped.empty());
    ASSERT_EQ(read.clips.size(), 2u);
    EXPECT_EQ(read.clips[0]->name(), "GangnamStyle_SampleAction1");
    EXPECT_EQ(read.clips[1]->name(), "Clapping_SampleAction2");
    // The last key has duration 0, as in the two-key test clip, whose durations are {length, 0}.
    EXPECT_EQ(read.clips[0]->durations().back(), 0u);
}

}  // namespace
