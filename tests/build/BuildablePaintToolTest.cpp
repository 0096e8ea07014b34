/*
 * Drives the paint tool on a built poster through its input handlers and checks the pixels that
 * result, both in the live texture and in the stored picture. Each test starts from a plain grey
 * image, opens the tool on the poster and ends either with OK, which stores the edit, or with a
 * revisit of the level, which undoes it.
 */
#include "tests/build/BuildTestSupport.h"

#include "materials/CustomMaterialManager.h"
#include "materials/GameMaterialManager.h"
#include "platform/scene/Texture.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kGrey = 0xFF406080u;
const std::string kPoster = "PlanePicture_SamplePPic2;ob7;Poster;;1;2;3;0;0;0;102.4;102.4;1;0;0;0;";

struct PaintTool : ::testing::Test {
    BuildWorld w;

    // The picture goes into the store before the line is built, so the poster has something to
    // load when it is created.
    BuildableGameObject* poster() {
        w.store().putBytes("default", "ob7_p.png", pngOf(kGrey, 64, 64));
        w.lines().push_back(kPoster);
        BuildableGameObject* o = w.build(kPoster);
        w.frames(2);
        return o;
    }
    CustomMaterialManager& tool() { return *w.level().gameMaterialManager()->customMaterialManager(); }
};

TEST_F(PaintTool, APaintedPosterIsStoredWithItsStrokeAndTheLevelStandsStillMeanwhile) {
    BuildableGameObject* b = poster();
    ASSERT_NE(b, nullptr);
    tool().handleUserCustomMaterial(b);
    ASSERT_TRUE(tool().isOpen());
    w.frames(1);
    EXPECT_TRUE(w.level().bLevelBlocked());
    const int levelTime = w.level().levelTime();
    w.frames(3);
    EXPECT_EQ(w.level().levelTime(), levelTime);

    // Each impulse adds 1 to red, whatever its running number i: 0x40 + 25 = 0x59. Adding i itself
    // would come to 325 and leave the byte's range.
    for (int i = 1; i <= 25; ++i) tool().onOptImpulse(CustomMaterialUI::ImpulseButton::UpRed, i);
    tool().onOptImpulseEnd();
    tool().onMaskPress(32, 32);  // "4x" dab
    tool().onMaskRelease(32, 32);
    tool().onClickOkButton();
    EXPECT_FALSE(tool().isOpen());
    w.frames(1);
    EXPECT_FALSE(w.level().bLevelBlocked());

    const std::unique_ptr<wk::Image> stored = w.storedPicture("ob7_p.png");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->getPixel32(32, 32) >> 24, 0u);
    EXPECT_EQ(stored->getPixel32(2, 2), 0xFF596080u);  // red raised by 25
}

TEST_F(PaintTool, LeavingTheLevelWithTheToolOpenCancelsBeforeTheObjectsGo) {
    BuildableGameObject* b = poster();
    tool().handleUserCustomMaterial(b);
    // The shared pointer keeps the texture readable after the revisit, when b must no longer be
    // used.
    const std::shared_ptr<wk::Texture> painted = b->getCustomMatTexture();
    tool().onOptImpulse(CustomMaterialUI::ImpulseButton::UpRed, 1);
    tool().onOptImpulseEnd();
    ASSERT_EQ(painted->image()->getPixel32(2, 2), 0xFF416080u);
    w.revisit();
    EXPECT_EQ(painted->image()->getPixel32(2, 2), kGrey);
    EXPECT_EQ(w.storedPicture("ob7_p.png")->getPixel32(2, 2), kGrey);
    EXPECT_FALSE(w.level().gameMaterialManager()->customMaterialManager()->isOpen());
}

}  // namespace
