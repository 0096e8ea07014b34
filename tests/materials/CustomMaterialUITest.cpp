/*
 * Drives the custom material screen without a window, by calling its press, move, release, click
 * and timer handlers directly. The fixture gives the screen a setting and a texture to work on and
 * turns its events into short strings, so a test can check both what was written to the setting
 * and what was announced. Icon positions come from the last layout, so a test that changes a point
 * or the texture has to lay out again before it presses an icon.
 */
#include "materials/CustomMaterialUI.h"

#include <gtest/gtest.h>

#include <cmath>

#include "CustomMaterialTestSupport.h"

namespace {

using IB = CustomMaterialUI::ImpulseButton;
using FK = CustomSetting::FaceKeyPoint;

// The screen holds plain pointers to the setting and the texture, both of which belong to the
// fixture.
struct Screen : ::testing::Test {
    CustomSetting setting;
    std::unique_ptr<wk::Image> texture = std::make_unique<wk::Image>(512, 256);
    CustomMaterialUI ui;
    std::vector<std::string> events;

    void SetUp() override {
        ui.customSetting = &setting;
        ui.projectionImg = texture.get();
        ui.onEvent = [this](const CustomMaterialUI::CMUIEvent& e) {
            // An event without a button is logged by its type alone. With a button it becomes
            // type, button number and count, so the first tick of button 8 reads "optImpulse:8:1".
            std::string s = e.type;
            if (e.optButton) s += ":" + std::to_string(static_cast<int>(*e.optButton)) + ":" + std::to_string(e.optImpulseCount);
            events.push_back(s);
        };
    }
    // Replacing the image frees the old one, so the screen's pointer must be renewed at once. The
    // panel scale depends on the texture size and is stale until the next layout.
    void useTexture(int w, int h) {
        texture = std::make_unique<wk::Image>(w, h);
        ui.projectionImg = texture.get();
    }
    // Places a face point and lays out again so its icon follows.
    void point(std::size_t i, double u, double v) {
        setting.faceKeyPoint(i) = {u, v};
        ui.layout(960, 640, 40);
    }
};

// The panel scale is 516 / 512 = 1.0078125, the height of the reference rectangle over the longer
// side of the 512 x 256 texture. Icon sizes are in texture pixels, so 40 screen pixels become 40 /
// 1.0078125 = 39.69.
TEST_F(Screen, LayoutAt960x640) {
    ui.layout(960, 640, 40);
    const CustomMaterialUI::Rect& r = ui.computeCustomingReferenceRect();
    EXPECT_EQ(r.x, 640);
    EXPECT_EQ(r.y, 40);
    EXPECT_EQ(r.width, 308);
    EXPECT_EQ(r.height, 516);
    EXPECT_DOUBLE_EQ(ui.panelScale(), 1.0078125);
    EXPECT_EQ(ui.panelX(), 84);
    EXPECT_EQ(ui.panelY(), 40);
    EXPECT_NEAR(ui.icon(0).size, 39.69, 0.01);
    EXPECT_EQ(ui.impulseButton(IB::UpMove).x(), 396);
    EXPECT_EQ(ui.impulseButton(IB::DownMove).x(), 524);
    EXPECT_EQ(ui.changeImageButton.x(), 440);
    EXPECT_EQ(ui.changeImageButton.buttonWidth(), 80);
    EXPECT_EQ(ui.changeImageButton.y(), 596);
    EXPECT_EQ(ui.projectionMaskSetButton.y(), 596);
    EXPECT_EQ(ui.impulseButton(IB::LeftMove).y(), 300);
    EXPECT_EQ(ui.impulseButton(IB::RightMove).x(), 916);
    EXPECT_EQ(ui.impulseButton(IB::ZoomOut).y(), 256);
    EXPECT_EQ(ui.okButton.x(), 916);
    EXPECT_EQ(ui.undoButton.y(), 48);
    EXPECT_EQ(ui.impulseButton(IB::LeftMove).label(), "\"");

    // A stage too low for the panel: P is one pixel.
    ui.layout(960, 124, 40);
    // With no room left the panel is held at one pixel, giving 1 / 512. A scale of zero would make
    // the icon size, which divides by it, infinite.
    EXPECT_DOUBLE_EQ(ui.panelScale(), 1.0 / 512.0);
    EXPECT_GT(ui.icon(0).size, 0.0);
    EXPECT_TRUE(std::isfinite(ui.icon(0).size));
}

// A press alone sends nothing. Each timer tick while a button is held sends one event with a
// rising count, and the release sends the end.
TEST_F(Screen, ImpulseMachine) {
    ui.onImpulseButtonDown(IB::UpRed);
    for (int i = 0; i < 25; ++i) ui.onImpulseTimer();
    ui.onImpulseButtonUpOut();
    // 25 ticks and one end make 26 events, so the last tick sits at index 24 and the end at 25.
    ASSERT_EQ(events.size(), 26u);
    EXPECT_EQ(events[0], "optImpulse:8:1");
    EXPECT_EQ(events[24], "optImpulse:8:25");
    EXPECT_EQ(events[25], "optImpulseEnd");
    EXPECT_FALSE(ui.impulseButton(IB::UpRed).emphasized());

    events.clear();
    ui.onImpulseButtonDown(IB::UpMove);  // a tap between ticks
    ui.onImpulseButtonUpOut();
    ui.onImpulseTimer();
    ui.onImpulseButtonUpOut();  // sliding back and out again: nothing held, nothing sent
    // The tap still gets its end event although no tick fell inside it, and the later tick and
    // second release add nothing.
    EXPECT_EQ(events, (std::vector<std::string>{"optImpulseEnd"}));

    events.clear();
    ui.onImpulseButtonDown(IB::ZoomIn);
    ui.onImpulseTimer();
    ui.onImpulseTimer();
    ui.onImpulseButtonDown(IB::ZoomOut);  // switching restarts the count, with no end for the first
    EXPECT_FALSE(ui.impulseButton(IB::ZoomIn).emphasized());
    EXPECT_TRUE(ui.impulseButton(IB::ZoomOut).emphasized());
    ui.onImpulseTimer();
    // The count for ZoomIn stops at 2 and ZoomOut starts again from 1. Only the button held last
    // is emphasized and ticks.
    EXPECT_EQ(events, (std::vector<std::string>{"optImpulse:4:1", "optImpulse:4:2", "optImpulse:5:1"}));
}

TEST_F(Screen, IconHitsReachFromTheRightEdgeMidpoint) {
    ui.projectionCustomSettingFaceContainer.setVisible(true);
    // The other points are parked together at (51.2, 25.6) in texture pixels, far from the cheek
    // at (256, 128), so that no other face icon competes for the press.
    for (std::size_t i = 0; i < CustomSetting::FACE_KEY_POINT_COUNT; ++i) setting.faceKeyPoint(i) = {0.1, 0.1};
    point(FK::LEFT_CHEEK, 0.5, 0.5);
    const CustomMaterialUI::Icon& cheek = ui.icon(FK::LEFT_CHEEK);
    EXPECT_TRUE(ui.onFaceBmpDown(cheek.x + cheek.size, cheek.y + cheek.size / 2));
    // The pressed icon turns half transparent.
    EXPECT_EQ(ui.icon(FK::LEFT_CHEEK).alpha, 0.5);
    ui.onFaceBmpUpOut();
    EXPECT_EQ(events, (std::vector<std::string>{"faceSettingEnd"}));

    // Ties: the left cheek comes before the right eye in the layer order.
    point(FK::RIGHT_EYE, 0.5, 0.5);
    ASSERT_TRUE(ui.onFaceBmpDown(cheek.x + cheek.size - 1, cheek.y + cheek.size / 2));
    // Moves are measured in texture pixels, so 25.6 down on a height of 256 adds 0.1 to v and
    // takes it from 0.5 to 0.6. The eye under the same pointer must stay where it was.
    ui.onFaceBmpMove(cheek.x + cheek.size - 1, cheek.y + cheek.size / 2 + 25.6);
    EXPECT_NEAR(setting.faceKeyPoint(FK::LEFT_CHEEK).y, 0.6, 1e-12);
    EXPECT_EQ(setting.faceKeyPoint(FK::RIGHT_EYE).y, 0.5);
    ui.onFaceBmpUpOut();

    // On a 1024 x 1024 texture the icon is wider than its reach.
    useTexture(1024, 1024);
    point(FK::LEFT_CHEEK, 0.5, 0.5);
    EXPECT_DOUBLE_EQ(ui.panelScale(), 0.50390625);
    const CustomMaterialUI::Icon& big = ui.icon(FK::LEFT_CHEEK);
    EXPECT_NEAR(big.size, 79.38, 0.01);
    // The press is about 74 texture pixels from the midpoint of the right edge and misses, though
    // it lies inside the icon's 79.38 wide square. The next press is 39 away and hits.
    EXPECT_FALSE(ui.onFaceBmpDown(big.x + 5, big.y + big.size / 2));
    EXPECT_TRUE(ui.onFaceBmpDown(big.x + big.size - 39, big.y + big.size / 2));
}

TEST_F(Screen, DragsMirrorRightIconsAndTheChinSetsNoseAndMouth) {
    ui.projectionCustomSettingFaceContainer.setVisible(true);
    point(FK::RIGHT_CHEEK, 0.5, 0.5);
    const CustomMaterialUI::Icon& rc = ui.icon(FK::RIGHT_CHEEK);
    const double gx = rc.x + rc.size - 2, gy = rc.y + rc.size / 2;
    ASSERT_TRUE(ui.onFaceBmpDown(gx, gy));
    // The move adds 0.2 to u and 0.1 to v, giving (0.7, 0.6). The left cheek takes the mirrored u,
    // 1 - 0.7 = 0.3, and the same v.
    ui.onFaceBmpMove(gx + 0.2 * 512, gy + 0.1 * 256);
    EXPECT_NEAR(setting.faceKeyPoint(FK::RIGHT_CHEEK).x, 0.7, 1e-12);
    EXPECT_NEAR(setting.faceKeyPoint(FK::RIGHT_CHEEK).y, 0.6, 1e-12);
    EXPECT_NEAR(setting.faceKeyPoint(FK::LEFT_CHEEK).x, 0.3, 1e-12);
    EXPECT_NEAR(setting.faceKeyPoint(FK::LEFT_CHEEK).y, 0.6, 1e-12);
    ui.onFaceBmpUpOut();
    // The left cheek alone.
    const CustomMaterialUI::Icon& lc = ui.icon(FK::LEFT_CHEEK);
    ASSERT_TRUE(ui.onFaceBmpDown(lc.x + lc.size - 1, lc.y + lc.size / 2));
    // Mirroring works in one direction only. Moving the left cheek by -51.2 / 512 = -0.1 takes it
    // from 0.3 to 0.2 and leaves the right one at 0.7.
    ui.onFaceBmpMove(lc.x + lc.size - 1 - 51.2, lc.y + lc.size / 2);
    EXPECT_NEAR(setting.faceKeyPoint(FK::LEFT_CHEEK).x, 0.2, 1e-12);
    EXPECT_NEAR(setting.faceKeyPoint(FK::RIGHT_CHEEK).x, 0.7, 1e-12);
    ui.onFaceBmpUpOut();

    // The chin moves only vertically and gives its u to the nose and mouth.
    setting.faceKeyPoint(FK::NOSE) = {0.1, 0.3};
    setting.faceKeyPoint(FK::MOUTH) = {0.9, 0.4};
    point(FK::CHIN, 0.45, 0.8);
    const CustomMaterialUI::Icon& chin = ui.icon(FK::CHIN);
    const double cx = chin.x + chin.size - 1, cy = chin.y + chin.size / 2;
    ASSERT_TRUE(ui.onFaceBmpDown(cx, cy));
    // The 100 pixels sideways are ignored, and 51.2 / 256 = 0.2 takes v from 0.8 to 1.0.
    ui.onFaceBmpMove(cx + 100, cy + 25.6 * 2);  // and past the bottom edge
    EXPECT_NEAR(setting.faceKeyPoint(FK::CHIN).x, 0.45, 1e-12);
    EXPECT_NEAR(setting.faceKeyPoint(FK::CHIN).y, 1.0, 1e-12);
    EXPECT_NEAR(setting.faceKeyPoint(FK::NOSE).x, 0.45, 1e-12);
    EXPECT_NEAR(setting.faceKeyPoint(FK::MOUTH).x, 0.45, 1e-12);
    EXPECT_EQ(setting.faceKeyPoint(FK::NOSE).y, 0.3);
    // 80 / 256 = 0.3125 below the start puts v at about 1.11, outside the texture.
    ui.onFaceBmpMove(cx, cy + 80);
    EXPECT_GT(setting.faceKeyPoint(FK::CHIN).y, 1.0);  // not clamped
}

// An icon takes a press only while its own layer is visible. Both layers start hidden here, so
// both handlers return false and the caller can pass the press on.
TEST_F(Screen, HandIconAndOwnersWithNeitherLayer) {
    setting.holdPoint() = {0.5, 0.5};
    ui.layout(960, 640, 40);
    const CustomMaterialUI::Icon& hand = ui.icon(CustomMaterialUI::HAND_ICON);
    const double hx = hand.x + hand.size - 1, hy = hand.y + hand.size / 2;
    EXPECT_FALSE(ui.onHoldBmpDown(hx, hy));  // hidden layer: the press reaches the eraser surface
    EXPECT_FALSE(ui.onFaceBmpDown(hx, hy));
    ui.projectionCustomSettingHoldContainer.setVisible(true);
    ASSERT_TRUE(ui.onHoldBmpDown(hx, hy));
    ui.onHoldBmpMove(hx - 51.2, hy);
    ui.onHoldBmpUpOut();
    EXPECT_NEAR(setting.holdPoint().x, 0.4, 1e-12);
    // The two refused presses left no event behind, so the list holds just the end of the one real
    // drag.
    EXPECT_EQ(events, (std::vector<std::string>{"holdSettingEnd"}));
}

TEST_F(Screen, PanelAndLabelCycles) {
    ui.projectionCustomSettingFaceContainer.setVisible(true);
    point(FK::LEFT_CHEEK, 0.5, 0.5);
    const CustomMaterialUI::Icon& lc = ui.icon(FK::LEFT_CHEEK);
    ui.onClickAlphaButton();
    // The button steps from opaque to half transparent to hidden and back to opaque. While the
    // panel is hidden its icons refuse presses, even with the face layer switched on.
    EXPECT_EQ(ui.panelAlpha(), 0.5);
    ui.onClickAlphaButton();
    EXPECT_FALSE(ui.panelShown());
    EXPECT_FALSE(ui.onFaceBmpDown(lc.x + lc.size, lc.y + lc.size / 2));
    ui.onClickAlphaButton();
    EXPECT_TRUE(ui.panelShown());
    EXPECT_EQ(ui.panelAlpha(), 1.0);

    // The clicks step on from the current label text, so the starting labels have to be set first.
    ui.projectionMaskModeButton.setLabel("wipe");
    ui.projectionMaskSetButton.setLabel("4x");
    std::vector<std::string> sets;
    for (int i = 0; i < 4; ++i) {
        ui.onMouseClickProjectMaskSetButton();
        sets.push_back(ui.projectionMaskSetButton.label());
    }
    EXPECT_EQ(sets, (std::vector<std::string>{"3x", "2x", "1x", "4x"}));
    ui.onMouseClickProjectMaskSetButton();
    ui.onMouseClickProjectMaskSetButton();  // "2x"
    ui.onMouseClickProjectMaskModeButton();
    EXPECT_EQ(ui.projectionMaskModeButton.label(), "clip");
    // Each mode has its own set of labels, so a change of mode replaces "2x" by "line", the first
    // label of clip mode.
    EXPECT_EQ(ui.projectionMaskSetButton.label(), "line");
    ui.onMouseClickProjectMaskSetButton();
    EXPECT_EQ(ui.projectionMaskSetButton.label(), "edge");
    // In clip mode the barriers blink between 0.75 and 1.
    ui.onImpulseTimer();
    EXPECT_TRUE(ui.barrierLayerVisible());
    EXPECT_EQ(ui.barrierLayerAlpha(), 0.75);
    ui.onImpulseTimer();
    EXPECT_EQ(ui.barrierLayerAlpha(), 1.0);
    ui.onMouseClickProjectMaskModeButton();
    // Going back to wipe mode starts again at "4x" and does not bring back the "2x" that was shown
    // before.
    EXPECT_EQ(ui.projectionMaskSetButton.label(), "4x");
    ui.onImpulseTimer();
    // The barrier layer is switched by the timer, so the test runs one tick after the mode change
    // before it looks.
    EXPECT_FALSE(ui.barrierLayerVisible());

    ui.projectionMaskModeButton.setLabel("");
    ui.projectionMaskSetButton.setLabel("");
    ui.onMouseClickProjectMaskModeButton();
    ui.onMouseClickProjectMaskSetButton();
    EXPECT_EQ(ui.projectionMaskModeButton.label(), "");
    EXPECT_EQ(ui.projectionMaskSetButton.label(), "");
}

}  // namespace
