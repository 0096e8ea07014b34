/*
 * Drives the texture editing tool by calling its handlers directly, with fakes in place of the
 * game around it. The fake host and fake owner log what they are told as strings, so a test can
 * compare both the content and the order of the traffic. A test opens the tool on the owner, sends
 * impulses, strokes or button clicks, then reads the owner's image, the placement matrix, the
 * colour offsets and the logs. An impulse redraws the texture at once, but the owner is told only
 * when the press ends.
 */
#include "materials/CustomMaterialManager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "CustomMaterialTestSupport.h"

namespace {

using B = CustomMaterialUI::ImpulseButton;
using Calls = std::vector<std::string>;

// Alpha sits in the top byte of a 32-bit pixel: 0xFF808080 shifted down by 24 gives 255.
std::uint32_t alphaAt(const wk::Image& img, int x, int y) { return img.getPixel32(x, y) >> 24; }

class CustomMaterialManagerTest : public ::testing::Test {
protected:
    explicit CustomMaterialManagerTest(int w = 16, int h = 16) : owner("obj1", w, h) {}

    // The host's table is how the tool reaches its owner by name; emptying it makes the owner
    // count as vanished, as the last test does.
    void SetUp() override { host.owners[owner.uniqueName()] = &owner; }

    // Both logs are cleared after opening, so later expectations list only what happens from then
    // on.
    void open() {
        tool.handleUserCustomMaterial(&owner);
        owner.calls.clear();
        host.requests.clear();
    }

    // One wiping stroke: a press, then the release, each far apart in time.
    void dab(double x, double y) {
        tool.onMaskPress(x, y);
        tool.onMaskRelease(x, y);
    }

    FakeMatHost host;
    FakeMatOwner owner;
    // Declared last, so it is destroyed first, while the host it points to and the owner it edits
    // still exist. Several tests end with the tool open.
    CustomMaterialManager tool{&host};
};

TEST_F(CustomMaterialManagerTest, OpeningCallsTheOwnerInOrderAndBlocksTheLevel) {
    owner.setting.bSupportFaceModel = true;
    // Called directly, because open() would wipe the very log entries compared here.
    tool.handleUserCustomMaterial(&owner);
    EXPECT_EQ(owner.calls, (Calls{"start", "getTexture", "getSetting", "texture", "layout"}));
    EXPECT_EQ(host.requests, (Calls{"show", "stopPad", "block"}));
    const CustomMaterialUI& ui = tool.customMaterialUI();
    EXPECT_EQ(ui.customSetting, &owner.setting);
    EXPECT_EQ(ui.projectionImg, &owner.image());
    EXPECT_TRUE(ui.projectionCustomSettingFaceContainer.visible());
    EXPECT_FALSE(ui.projectionCustomSettingHoldContainer.visible());
    EXPECT_EQ(ui.projectionMaskModeButton.label(), "wipe");
    EXPECT_EQ(ui.projectionMaskSetButton.label(), "4x");
    EXPECT_TRUE(ui.undoButton.visible());
    // Identity placement: the texture looks as before.
    EXPECT_EQ(owner.image().getPixel32(3, 4), 0xFF808080u);
}

TEST_F(CustomMaterialManagerTest, AnOwnerWithoutAlphaGetsNoErasersAndNoUndo) {
    owner.setting.bSupportAlpha = false;
    open();
    const CustomMaterialUI& ui = tool.customMaterialUI();
    EXPECT_EQ(ui.projectionMaskModeButton.label(), "");
    EXPECT_EQ(ui.projectionMaskSetButton.label(), "");
    EXPECT_FALSE(ui.undoButton.visible());
    EXPECT_FALSE(ui.projectionMaskModeButton.visible());
    EXPECT_FALSE(ui.projectionMaskSetButton.visible());
    // The handlers are called past the hidden buttons, so hiding alone would not pass: without
    // alpha support the stroke and the undo click must leave image and log untouched.
    dab(8, 8);
    tool.onMouseClickUndoButton();
    EXPECT_EQ(alphaAt(owner.image(), 8, 8), 255u);
    EXPECT_TRUE(owner.calls.empty());
}

TEST_F(CustomMaterialManagerTest, MovesGrowAfterTwelveImpulses) {
    open();
    // The step is 0.4 up to impulse 12, then grows by 0.04 per impulse: 13 gives 0.44 and 22 gives
    // 0.4 + 10 * 0.04 = 0.8. The count is passed in, so the cases can jump.
    const struct {
        int n;
        double m;
    } cases[] = {{1, 0.4}, {12, 0.4}, {13, 0.44}, {22, 0.8}};
    for (const auto& c : cases) {
        const double before = tool.loadImageMatrix().tx;
        tool.onOptImpulse(B::RightMove, c.n);
        EXPECT_NEAR(tool.loadImageMatrix().tx - before, c.m, 1e-12) << c.n;
    }
    tool.onOptImpulse(B::UpMove, 1);
    EXPECT_NEAR(tool.loadImageMatrix().ty, -0.4, 1e-12);
}

TEST_F(CustomMaterialManagerTest, ZoomAndTurnsActAboutTheTextureOrigin) {
    open();
    // Passing 1 each time keeps the base step, so 250 * 0.4 = 100. Away from the origin, scaling
    // and turning show up in tx and ty, which would otherwise stay 0.
    for (int i = 0; i < 250; ++i) tool.onOptImpulse(B::RightMove, 1);  // corner at (100, 0)
    ASSERT_NEAR(tool.loadImageMatrix().tx, 100.0, 1e-9);
    // ZoomIn shrinks the placement: the factor 0.996 applies to the offset as well as the scale,
    // so 100 becomes 99.6.
    tool.onOptImpulse(B::ZoomIn, 1);
    EXPECT_NEAR(tool.loadImageMatrix().tx, 99.6, 1e-9);
    EXPECT_NEAR(tool.loadImageMatrix().a, 0.996, 1e-12);
    // The first ZoomOut roughly undoes the ZoomIn; it takes the second to carry the corner past
    // 100.
    tool.onOptImpulse(B::ZoomOut, 1);
    tool.onOptImpulse(B::ZoomOut, 1);
    EXPECT_GT(tool.loadImageMatrix().tx, 100.0);

    // clockwise (as named) turns +x away from +y: the corner rises above the x axis (y down).
    CustomMaterialManager other{&host};
    other.handleUserCustomMaterial(&owner);
    for (int i = 0; i < 250; ++i) other.onOptImpulse(B::RightMove, 1);
    other.onOptImpulse(B::ClockwiseRotate, 1);
    // One impulse turns by pi / 900, which is 0.2 degrees.
    const double a = std::numbers::pi / 900.0;
    EXPECT_NEAR(other.loadImageMatrix().tx, 100.0 * std::cos(a), 1e-9);
    EXPECT_NEAR(other.loadImageMatrix().ty, -100.0 * std::sin(a), 1e-9);
    // The first turn back cancels the clockwise one and the second leaves the same angle on the
    // other side, so ty changes sign.
    other.onOptImpulse(B::AnticlockwiseRotate, 1);
    other.onOptImpulse(B::AnticlockwiseRotate, 1);
    EXPECT_NEAR(other.loadImageMatrix().ty, 100.0 * std::sin(a), 1e-9);
    other.onClickOkButton();
}

TEST_F(CustomMaterialManagerTest, ColourOffsetsStopAt255AndRecolourTheRedraw) {
    open();
    // The last 45 impulses meet the limit. In the redraw, red 0x80 + 255 is clamped to 0xFF while
    // the other channels keep 0x80.
    for (int i = 1; i <= 300; ++i) tool.onOptImpulse(B::UpRed, i);
    EXPECT_EQ(tool.loadImageColorTransform().redOffset, 255.0);
    EXPECT_EQ(tool.loadImageColorTransform().greenOffset, 0.0);
    EXPECT_EQ(owner.image().getPixel32(0, 0), 0xFFFF8080u);
    // Red needs 510 steps to get from 255 to -255, so 600 impulses also run into the lower limit.
    for (int i = 1; i <= 600; ++i) tool.onOptImpulse(B::DownColor, i);
    EXPECT_EQ(tool.loadImageColorTransform().redOffset, -255.0);
    EXPECT_EQ(tool.loadImageColorTransform().blueOffset, -255.0);
    EXPECT_TRUE(owner.calls.empty());  // the owner hears only at the end of the press
    tool.onOptImpulseEnd();
    EXPECT_EQ(owner.calls, (Calls{"texture"}));
}

TEST_F(CustomMaterialManagerTest, ARedrawDropsErasingAndAPressWithoutImpulsesCommits) {
    open();
    dab(8, 8);
    ASSERT_EQ(alphaAt(owner.image(), 8, 8), 0u);
    // A redraw builds the texture again from the source picture, so alpha erased by hand is lost.
    tool.onOptImpulse(B::UpRed, 1);
    EXPECT_EQ(alphaAt(owner.image(), 8, 8), 255u);

    dab(8, 8);
    // Ending a press commits the texture as it stands, so the undo below returns to the erased
    // image and not to the opaque one.
    tool.onOptImpulseEnd();  // press and release with no impulse between
    tool.onMouseClickUndoButton();
    EXPECT_EQ(alphaAt(owner.image(), 8, 8), 0u);  // the erased state is the new base
}

TEST_F(CustomMaterialManagerTest, UndoRingGoesBackFiveStepsThenShowsTheNewest) {
    open();
    tool.onMouseClickUndoButton();  // right after a commit: unchanged
    EXPECT_EQ(owner.image().getPixel32(6, 4), 0xFF808080u);
    // The "1x" brush's top row takes 3 off the pixel (6, 4) per dab at (8.5, 8.5).
    tool.customMaterialUI().projectionMaskSetButton.setLabel("1x");
    for (int i = 0; i < 6; ++i) dab(8.5, 8.5);
    ASSERT_EQ(alphaAt(owner.image(), 6, 4), 237u);
    std::vector<std::uint32_t> seen;
    // The ring keeps the newest state and five before it, so the opening 255 has been pushed out
    // by the sixth dab. Undo walks back from 237 through 240 to 252, and the sixth click wraps
    // round to 237.
    for (int i = 0; i < 6; ++i) {
        tool.onMouseClickUndoButton();
        seen.push_back(alphaAt(owner.image(), 6, 4));
    }
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{240, 243, 246, 249, 252, 237}));
    // Undo brings colours back from the committed image too.
    EXPECT_EQ(owner.image().getPixel32(6, 4) & 0xFFFFFFu, 0x808080u);
}

TEST_F(CustomMaterialManagerTest, TheScreensEventsReachTheTool) {
    open();
    CustomMaterialUI& ui = tool.customMaterialUI();
    ui.onImpulseButtonDown(B::UpRed);
    // A timer tick while a button is held makes one impulse, so two ticks raise red by 2. Letting
    // go ends the press and sends "texture".
    ui.onImpulseTimer();
    ui.onImpulseTimer();
    EXPECT_EQ(tool.loadImageColorTransform().redOffset, 2.0);
    ui.onImpulseButtonUpOut();
    ui.projectionCustomSettingFaceContainer.setVisible(true);
    ui.layout(960, 640, 40);
    const CustomMaterialUI::Icon& eye = ui.icon(CustomSetting::LEFT_EYE);
    // The point is one pixel inside the icon's right edge, halfway down. The owner hears of the
    // setting once, at the release.
    ASSERT_TRUE(ui.onFaceBmpDown(eye.x + eye.size - 1, eye.y + eye.size / 2));
    ui.onFaceBmpUpOut();
    EXPECT_EQ(owner.calls, (Calls{"texture", "setting(faceSettingEnd)"}));
}

TEST_F(CustomMaterialManagerTest, AcceptSendsCompletedAloneAndCancelRestores) {
    open();
    tool.onOptImpulse(B::UpRed, 1);
    tool.onOptImpulseEnd();
    owner.calls.clear();
    // Ok sends no further "texture", since the end of the press has already announced the image.
    tool.onClickOkButton();
    EXPECT_EQ(owner.calls, (Calls{"completed(false)"}));
    EXPECT_EQ(host.requests, (Calls{"hide", "startPad", "unblock"}));
    EXPECT_FALSE(tool.isOpen());
    EXPECT_EQ(owner.image().getPixel32(0, 0), 0xFF818080u);

    // Set before opening, because the state at opening is what Cancel goes back to.
    owner.setting.holdPoint() = {0.25, 0.75};
    open();
    tool.notifyLocalImageComplete(std::make_unique<wk::Image>(4, 4, true, 0xFF0000FFu));
    dab(8, 8);
    owner.setting.holdPoint() = {0.9, 0.1};
    owner.calls.clear();
    // Cancel drops the new picture, the stroke and the moved hold point. The image returns to
    // 0xFF818080, not 0xFF808080: the red step accepted in the earlier session belongs to the
    // state at this opening.
    tool.onClickCancelButton();
    EXPECT_EQ(owner.calls, (Calls{"texture", "setting(null)", "completed(true)"}));
    EXPECT_EQ(owner.image().getPixel32(8, 8), 0xFF818080u);
    EXPECT_EQ(owner.setting.holdPoint().x, 0.25);
    EXPECT_EQ(tool.customMaterialUI().customSetting, nullptr);
    EXPECT_EQ(tool.customMaterialUI().projectionImg, nullptr);
}

TEST_F(CustomMaterialManagerTest, ANewPictureIsPlacedAtTheOriginAndANullAnswerChangesNothing) {
    open();
    // The move and the green step tell the two answers apart: null keeps the offset of 1, a new
    // picture resets both.
    tool.onOptImpulse(B::RightMove, 1);
    tool.onOptImpulse(B::UpGreen, 1);
    tool.onClickChangeImageButton();
    EXPECT_EQ(tool.customMaterialUI().changeImageButton.label(), "Loading");
    EXPECT_FALSE(tool.customMaterialUI().changeImageButton.enabled());
    EXPECT_EQ(host.requests, (Calls{"localImage"}));
    tool.notifyLocalImageComplete(nullptr);
    EXPECT_EQ(tool.customMaterialUI().changeImageButton.label(), "Picture");
    EXPECT_TRUE(tool.customMaterialUI().changeImageButton.enabled());
    EXPECT_EQ(tool.loadImageColorTransform().greenOffset, 1.0);

    owner.calls.clear();
    tool.onClickChangeImageButton();
    // A 4 x 2 picture covers x 0 to 3 and y 0 to 1, so (3, 1) is its last pixel while (4, 1) and
    // (0, 2) are the first ones outside. The owner is told at once, with no press to end.
    tool.notifyLocalImageComplete(std::make_unique<wk::Image>(4, 2, true, 0xFF0000FFu));
    EXPECT_EQ(tool.loadImageMatrix().tx, 0.0);
    EXPECT_EQ(tool.loadImageColorTransform().greenOffset, 0.0);
    EXPECT_EQ(owner.image().getPixel32(3, 1), 0xFF0000FFu);
    EXPECT_EQ(owner.image().getPixel32(4, 1), 0u);  // uncovered: transparent
    EXPECT_EQ(owner.image().getPixel32(0, 2), 0u);
    EXPECT_EQ(owner.calls, (Calls{"texture"}));
}

TEST_F(CustomMaterialManagerTest, Decisions) {
    // A late picture answer changes nothing.
    open();
    tool.onClickChangeImageButton();
    tool.onClickOkButton();
    tool.notifyLocalImageComplete(std::make_unique<wk::Image>(4, 4, true, 0xFF0000FFu));
    EXPECT_EQ(owner.image().getPixel32(0, 0), 0xFF808080u);

    // Each opening starts with "Picture" enabled, fresh placement.
    open();
    EXPECT_EQ(tool.customMaterialUI().changeImageButton.label(), "Picture");
    EXPECT_TRUE(tool.customMaterialUI().changeImageButton.enabled());
    tool.onOptImpulse(B::ZoomIn, 30);
    // A second opening while open is ignored.
    FakeMatOwner other("obj2", 8, 8);
    host.owners["obj2"] = &other;
    tool.handleUserCustomMaterial(&other);
    EXPECT_TRUE(other.calls.empty());
    tool.onClickOkButton();
    open();
    EXPECT_EQ(tool.loadImageMatrix().a, 1.0);

    // The level leaving closes as Cancel does.
    owner.calls.clear();
    tool.notifyLevelLeaving();
    EXPECT_EQ(owner.calls, (Calls{"texture", "setting(null)", "completed(true)"}));
    EXPECT_FALSE(tool.isOpen());

    // A vanished owner closes the tool, telling nobody, and the screen lets go of its image.
    open();
    // The owner can no longer be found, yet the host still gets its full closing sequence, without
    // which the level would stay blocked.
    host.owners.clear();
    tool.onClickOkButton();
    EXPECT_FALSE(tool.isOpen());
    EXPECT_TRUE(owner.calls.empty());
    EXPECT_EQ(tool.customMaterialUI().projectionImg, nullptr);
    EXPECT_EQ(host.requests, (Calls{"hide", "startPad", "unblock"}));
}

}  // namespace
