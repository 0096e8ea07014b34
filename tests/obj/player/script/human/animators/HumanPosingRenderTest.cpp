#include "HumanRenderSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace humantest;

// The generated Ada, standing, moves her right hand by IK to a point beside her head: her arm
// then covers that point's pixel, which showed the background before.
TEST(HumanPosingRender, HandMovedBesideTheHeadShowsThere) {
    WK_REQUIRE_GL();
    RenderedHuman h("ada", "Ada");
    ASSERT_TRUE(h.ok());
    Frame& frame = h.frame;
    HumanPlayerSkeletonAnimator& animator = *h.animator;
    frame.camera.setPosition({0, 110, -300});
    for (int i = 0; i < 3; ++i) animator.anim_BaseClip("anim_human_stand");

    const double L = animator.refSkeletonBoneLength_v[1];
    glm::dvec3 head;
    ASSERT_TRUE(animator.getJointModelPosition(HumanSkeletonConst::SKELETONID_HEAD, head));
    const glm::dvec3 point = head + glm::dvec3(0.3 * L, 0.05 * L, 0.1 * L);  // the mesh stands at the origin
    const glm::ivec2 pixel = frame.pixelOf(point);
    ASSERT_TRUE(pixel.x >= 0 && pixel.x < frame.width && pixel.y >= 0 && pixel.y < frame.height);

    const auto before = frame.render();
    animator.setDeltaSkelPose_BoneIK_MoveTo(HumanSkeletonConst::SKELETONID_RHAND, point);
    const auto after = frame.render();
    RenderedHuman::dump("WK_DUMP_POSING", {before.get(), after.get()});
    glm::dvec3 hand;
    ASSERT_TRUE(animator.getJointModelPosition(HumanSkeletonConst::SKELETONID_RHAND, hand));
    EXPECT_LT(glm::length(hand - point), 0.01 * L);
    EXPECT_EQ(before->getPixel32(pixel.x, pixel.y) & 0xFFFFFF, frame.background);
    EXPECT_NE(after->getPixel32(pixel.x, pixel.y) & 0xFFFFFF, frame.background);
}

}  // namespace
