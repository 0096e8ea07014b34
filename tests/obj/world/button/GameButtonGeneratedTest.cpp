#include "tests/obj/world/button/ButtonWorld.h"

#include "animators/GameSkeletonAnimator.h"
#include "tests/world/PackAssets.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// The button's model, skeleton and pop clip as the build generated them, in place of the
// synthetic ones.
std::string loadGeneratedButton(AssetMemorySupport& store) { return packassets::load(store.assets, "g_button.glb"); }

void expectPalette(const std::vector<glm::mat4>& got, const std::vector<glm::mat4>& want, const char* when) {
    ASSERT_EQ(got.size(), want.size()) << when;
    for (std::size_t j = 0; j < got.size(); ++j)
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) EXPECT_NEAR(got[j][c][r], want[j][c][r], 1e-5) << when << " joint " << j;
}

// The cap's skinning palette is the generated clip's rest pose at 0 ms and its pressed pose
// at 40 ms, and back to rest on release.
TEST(GameButtonOnGeneratedAssets, TheCapsPaletteIsTheClipsRestPoseAt0AndItsPressedPoseAt40) {
    std::string failure = "not loaded";
    ButtonWorld w([&](AssetMemorySupport& store) { failure = loadGeneratedButton(store); });
    ASSERT_EQ(failure, "");
    auto& assets = w.game.assets().assets;
    const wk::SkeletonClipData* clip = assets.at("anim_button_pop").clip();
    const wk::Skeleton* skeleton = assets.at("skel_button").skeleton();
    wk::Geometry* geometry = assets.at("button_geom").geometry();
    ASSERT_TRUE(clip && skeleton && geometry);
    ASSERT_EQ(clip->frames.size(), 2u);
    ASSERT_EQ(clip->durations, (std::vector<std::uint32_t>{40, 0}));

    // The same geometry posed straight from the clip's two frames.
    wk::Mesh reference(geometry);
    reference.setSkeleton(skeleton);
    reference.applyPose(clip->frames[0]);
    const std::vector<glm::mat4> rest = reference.jointPalette();
    reference.applyPose(clip->frames[1]);
    const std::vector<glm::mat4> pressed = reference.jointPalette();
    // The pose moves the cap: the two palettes differ.
    ASSERT_GT(std::abs(pressed.back()[3][1] - rest.back()[3][1]), 0.1f);

    GameButton& b = w.button({0, 0, 0});
    ASSERT_EQ(b.buttonMesh()->geometry(), geometry);
    w.tick(b);
    EXPECT_EQ(b.popAnimator()->absoluteTime(), 0);
    expectPalette(b.buttonMesh()->jointPalette(), rest, "at rest");
    wk::Entity& hand = w.hand({0, 2, 0});
    for (int i = 0; i < 3; ++i) {
        w.tick(b);
        EXPECT_EQ(b.popAnimator()->absoluteTime(), 40);
        expectPalette(b.buttonMesh()->jointPalette(), pressed, "pressed");
    }
    hand.setPosition({0, 50, 0});
    w.tick(b);
    EXPECT_EQ(b.popAnimator()->absoluteTime(), 0);
    expectPalette(b.buttonMesh()->jointPalette(), rest, "released");
}

}  // namespace
