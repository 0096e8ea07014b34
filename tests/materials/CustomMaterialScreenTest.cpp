/*
 * Runs the tool's screen on a stage, so that pointer events find their targets by hit testing and
 * timers fire from an injected clock. Tests name places in texture pixels or by button, and the
 * fixture converts them to stage pixels. Time stands still unless wait() moves it: a click takes
 * no time, while a long press needs a wait between press and release. Results are read from the
 * layers, the owner's image and the owner's log.
 */
#include "materials/CustomMaterialManager.h"

#include <gtest/gtest.h>

#include "CustomMaterialTestSupport.h"
#include "platform/core/Clock.h"
#include "platform/input/InputMethod.h"
#include "platform/stage/RepeatTimer.h"
#include "platform/stage/Stage.h"

namespace {

using FK = CustomSetting::FaceKeyPoint;
using IB = CustomMaterialUI::ImpulseButton;

std::uint32_t alphaAt(const wk::Image& img, int x, int y) { return img.getPixel32(x, y) >> 24; }

// The tool's screen on a 960 x 640 stage (B = 40), driven by pointer events in stage pixels and a
// timer fired at injected times. A 512 x 256 texture: the panel is at (84, 40), s = 1.0078125.
struct ScreenOnStage : ::testing::Test {
    ScreenOnStage() : owner("obj1", 512, 256, 0xFF808080u) {
        // The clock reads the fixture's own counter through this, so the destructor must reset the
        // source before the fixture is gone.
        wk::Clock::setRuntimeSource([this] { return now; });
        host.stage = &stage;
        host.owners[owner.uniqueName()] = &owner;
        owner.setting.bSupportAlpha = true;
    }
    ~ScreenOnStage() override {
        // Runs before the members are destroyed, so closing can still use the stage, the host and
        // the owner.
        if (tool.isOpen()) tool.onClickCancelButton();
        wk::Clock::resetSources();
    }
    void open() {
        tool.handleUserCustomMaterial(&owner);
        owner.calls.clear();
    }
    CustomMaterialUI& ui() { return tool.customMaterialUI(); }
    // The stage point over texture pixel (x, y).
    wk::Point2D at(double x, double y) { return {84 + x * 1.0078125, 40 + y * 1.0078125}; }
    // Half the width and height in the button's own coordinates, mapped to the stage, so it stays
    // right after a new layout.
    wk::Point2D centre(const wk::QORButton& b) {
        return b.localToStage({b.buttonWidth() / 2, b.buttonHeight() / 2});
    }
    void press(wk::Point2D p) {
        // The pointer arrives before it presses, so the stage already has it over the target.
        stage.pointerMove(p.x, p.y);
        stage.pointerDown(p.x, p.y);
    }
    void release(wk::Point2D p) { stage.pointerUp(p.x, p.y); }
    void click(const wk::QORButton& b) {
        press(centre(b));
        release(centre(b));
    }
    // Advances the clock by ms in 10 ms steps, firing due timers as the pump does.
    void wait(int ms) {
        // Small steps let a repeating timer fire at each due time instead of once after a big
        // jump. A wait that is not a multiple of 10 rounds up: 45 runs five steps, or 50 ms.
        for (int t = 0; t < ms; t += 10) {
            now += 10;
            host.now = static_cast<double>(now);
            wk::RepeatTimer::fireDue(now);
        }
    }

    std::int64_t now = 100000;
    wk::Stage stage{960, 640};
    FakeMatHost host;
    FakeMatOwner owner;
    CustomMaterialManager tool{&host};
};

TEST_F(ScreenOnStage, OpeningShowsThePanelLayersAndButtonsAndClosingTakesThemAway) {
    // Switched off first, so that the check after opening proves the screen turned it on.
    wk::InputMethod::setEnabled(false);
    open();
    ASSERT_TRUE(ui().onStage());
    EXPECT_EQ(ui().getChildIndex(ui().projectionContainer), 0);
    EXPECT_EQ(ui().numChildren(), 24);
    EXPECT_EQ(ui().childAt(1), &ui().changeImageButton);
    EXPECT_EQ(ui().childAt(23), &ui().cancelButton);
    // Layers bottom to top, in texture pixels.
    const wk::Group2D& panel = ui().projectionContainer;
    EXPECT_EQ(panel.childAt(0), &ui().projectionBmpLayer);
    EXPECT_EQ(panel.childAt(1), &ui().projectionBG);
    EXPECT_EQ(panel.childAt(2), &ui().projectionImgLayer);
    EXPECT_EQ(panel.childAt(4), &ui().projectionMask);
    EXPECT_EQ(ui().projectionBmpLayer.alpha(), 0.5);
    EXPECT_EQ(ui().projectionImgLayer.image(), &owner.image());
    EXPECT_EQ(ui().projectionBmpLayer.image(), ui().projectionBmp.get());
    EXPECT_EQ(ui().projectionMaskPathLineLayer.image(), ui().projectionMaskPathLineBmp.get());
    EXPECT_DOUBLE_EQ(panel.scaleX(), 1.0078125);
    EXPECT_EQ(panel.x(), 84);
    // Local bounds are in texture pixels, before the panel's scale, hence exactly 512 x 256.
    const wk::Rect2D bg = ui().projectionBG.localBounds();
    EXPECT_EQ(bg.width, 512);
    EXPECT_EQ(bg.height, 256);
    // The mask layer is what the pointer hits over the panel, so strokes arrive there and not at
    // the images beneath.
    EXPECT_EQ(stage.targetAt(at(100, 100)), &ui().projectionMask);
    // Labels of the icon and text buttons.
    EXPECT_EQ(ui().okButton.label(), "*");
    EXPECT_EQ(ui().cancelButton.label(), "'");
    EXPECT_EQ(ui().undoButton.label(), "undo");
    EXPECT_TRUE(ui().changeImageButton.emphasized());
    EXPECT_EQ(stage.focus(), &ui().okButton);
    EXPECT_TRUE(wk::InputMethod::enabled());
    EXPECT_TRUE(ui().impulseTimer().isRunning());

    click(ui().okButton);
    EXPECT_FALSE(tool.isOpen());
    EXPECT_FALSE(ui().onStage());
    EXPECT_FALSE(ui().impulseTimer().isRunning());
    EXPECT_EQ(stage.focus(), nullptr);
    EXPECT_FALSE(wk::InputMethod::enabled());
    EXPECT_EQ(ui().projectionImgLayer.image(), nullptr);
    EXPECT_EQ(ui().projectionBmpLayer.image(), nullptr);
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"completed(false)"}));
}

TEST_F(ScreenOnStage, HoldingPlusRForASecondRaisesRedAndAStrokeAcrossThePanelWipes) {
    open();
    press(centre(ui().impulseButton(IB::UpRed)));
    // The timer ticks every 40 ms, giving 25 impulses in 1000 ms. Colour steps stay at 1 even past
    // the twelfth impulse, unlike moves, so red ends at 0x80 + 25 = 0x99.
    wait(1000);
    release(centre(ui().impulseButton(IB::UpRed)));
    EXPECT_EQ(tool.loadImageColorTransform().redOffset, 25);
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"texture"}));
    EXPECT_EQ(owner.image().getPixel32(10, 10), 0xFF998080u);

    // A "4x" stroke: held past the press threshold, dragged along row 128.
    owner.calls.clear();
    press(at(100, 128));
    wait(500);
    // Dabs 4 pixels apart overlap, since the "4x" brush is 33 wide. It reaches about 16 rows
    // either side of row 128, which leaves row 60 alone. The whole stroke is reported once.
    for (double x = 100; x <= 300; x += 4) stage.pointerMove(at(x, 128).x, at(x, 128).y);
    release(at(300, 128));
    EXPECT_EQ(alphaAt(owner.image(), 100, 128), 0u);
    EXPECT_EQ(alphaAt(owner.image(), 200, 128), 0u);
    EXPECT_EQ(alphaAt(owner.image(), 200, 60), 255u);
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"texture"}));

    // The undo button, clicked, brings the stroke back.
    click(ui().undoButton);
    EXPECT_EQ(alphaAt(owner.image(), 200, 128), 255u);
}

TEST_F(ScreenOnStage, SlidingOffAHeldButtonEndsTheImpulseAndTheTimerBlinksTheClipMasks) {
    open();
    press(centre(ui().impulseButton(IB::RightMove)));
    wait(200);
    const double moved = tool.loadImageMatrix().tx;
    EXPECT_GT(moved, 0.0);
    // This point is just below the panel, whose lower edge is at 40 + 256 * 1.0078125 = 298, so
    // the later release does not land on the mask.
    stage.pointerMove(480, 300);  // off the button, button still down
    EXPECT_FALSE(ui().heldButton().has_value());
    // The timer keeps running, so an unchanged tx shows that the ticks no longer reach the button.
    wait(200);
    EXPECT_EQ(tool.loadImageMatrix().tx, moved);
    release({480, 300});

    click(ui().projectionMaskModeButton);
    EXPECT_EQ(ui().projectionMaskModeButton.label(), "clip");
    EXPECT_EQ(ui().projectionMaskSetButton.label(), "line");
    click(ui().projectionMaskSetButton);
    EXPECT_EQ(ui().projectionMaskSetButton.label(), "edge");
    // Each wait of 40 ms lets the timer tick once, and the barrier layers change their alpha from
    // one tick to the next.
    wait(40);
    const double first = ui().barrierLayerAlpha();
    wait(40);
    EXPECT_TRUE(ui().barrierLayerVisible());
    EXPECT_NE(ui().barrierLayerAlpha(), first);
    click(ui().projectionMaskModeButton);
    wait(40);
    EXPECT_FALSE(ui().barrierLayerVisible());
}

TEST_F(ScreenOnStage, AnIconTakesThePressAndTheRemovedPanelTakesNothing) {
    owner.setting.bSupportFaceModel = true;
    owner.setting.faceKeyPoint(FK::RIGHT_CHEEK) = {0.5, 0.5};
    // The other points are parked near the corner, so that no other icon lies under the press at
    // the middle. This is done before opening, so that the icons start from these values.
    for (std::size_t i = 0; i < 11; ++i)
        if (i != FK::RIGHT_CHEEK) owner.setting.faceKeyPoint(i) = {0.05, 0.05};
    open();
    // A copy, so the starting position survives the drag; the check on the node further down reads
    // the icon afresh.
    const CustomMaterialUI::Icon cheek = ui().icon(FK::RIGHT_CHEEK);
    // Grabbed at its middle, dragged in steps small enough to stay on it.
    const double gx = cheek.x + cheek.size / 2, gy = cheek.y + cheek.size / 2;
    press(at(gx, gy));
    // Twenty steps add up to 102.4 of 512 pixels across and 25.6 of 256 down, that is 0.2 and 0.1.
    // The cheek goes from 0.5 to 0.7 and 0.6, and the left cheek follows as its mirror image at 1
    // - 0.7 = 0.3.
    for (int k = 1; k <= 20; ++k) {
        const wk::Point2D p = at(gx + 5.12 * k, gy + 1.28 * k);
        stage.pointerMove(p.x, p.y);
    }
    release(at(gx + 102.4, gy + 25.6));
    EXPECT_NEAR(owner.setting.faceKeyPoint(FK::RIGHT_CHEEK).x, 0.7, 1e-9);
    EXPECT_NEAR(owner.setting.faceKeyPoint(FK::RIGHT_CHEEK).y, 0.6, 1e-9);
    EXPECT_NEAR(owner.setting.faceKeyPoint(FK::LEFT_CHEEK).x, 0.3, 1e-9);
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"setting(faceSettingEnd)"}));
    EXPECT_EQ(alphaAt(owner.image(), 256, 128), 255u) << "the press on the icon did not erase";
    const wk::Image2D& node = ui().iconNode(FK::RIGHT_CHEEK);
    EXPECT_NEAR(node.x(), ui().icon(FK::RIGHT_CHEEK).x, 1e-9);

    // Two clicks of the panel button remove the panel: a long press there erases nothing.
    click(ui().alphaButton);
    EXPECT_EQ(ui().projectionContainer.alpha(), 0.5);
    click(ui().alphaButton);
    EXPECT_FALSE(ui().projectionContainer.onStage());
    press(at(256, 200));
    wait(600);
    release(at(256, 200));
    EXPECT_EQ(alphaAt(owner.image(), 256, 200), 255u);
    click(ui().alphaButton);
    EXPECT_EQ(ui().getChildIndex(ui().projectionContainer), 0);
    EXPECT_EQ(ui().projectionContainer.alpha(), 1.0);
}

TEST_F(ScreenOnStage, TheSourcePictureLayerFollowsThePlacementAndANewPicture) {
    open();
    // The count rises to 30, so the faster late moves are included. Mixing turn, zoom and move
    // makes the order of the matrix products matter.
    for (int n = 1; n <= 30; ++n) {
        tool.onOptImpulse(IB::AnticlockwiseRotate, n);
        tool.onOptImpulse(IB::ZoomIn, n);
        tool.onOptImpulse(IB::RightMove, n);
    }
    const wk::ImageMatrix& m = tool.loadImageMatrix();
    const wk::Matrix2D shown = ui().projectionBmpLayer.localMatrix();
    for (const auto& [got, want] : {std::pair{shown.a, m.a}, {shown.b, m.b}, {shown.c, m.c}, {shown.d, m.d},
                                    {shown.tx, m.tx}, {shown.ty, m.ty}})
        EXPECT_NEAR(got, want, 1e-9);
    // Guards the comparison above: without a real turn, it would hold for a layer that ignores
    // rotation.
    EXPECT_NE(m.b, 0.0);

    auto picture = std::make_shared<wk::Image>(64, 32, true, 0xFF00FF00u);
    tool.notifyLocalImageComplete(picture);
    // The same object is expected, not a copy; the test's own pointer keeps it alive for the
    // comparison.
    EXPECT_EQ(ui().projectionBmpLayer.image(), picture.get());
    EXPECT_EQ(ui().projectionBmpLayer.localMatrix().a, 1.0);
    EXPECT_EQ(ui().projectionBmpLayer.x(), 0.0);
}

TEST_F(ScreenOnStage, AStageResizeLaysTheScreenOutAgainAndTellsTheOwner) {
    open();
    // Resizing the stage is enough to trigger the layout; the test does not call it.
    stage.setSize(1280, 800);
    EXPECT_EQ(ui().okButton.x(), 1280 - 40 - 4);
    // The scale is (height - 124) / 512 at both sizes: 516 / 512 = 1.0078125 at height 640 and 676
    // / 512 = 1.3203125 at 800.
    EXPECT_DOUBLE_EQ(ui().projectionContainer.scaleX(), (800.0 - 124.0) / 512.0);
    EXPECT_EQ(ui().computeCustomingReferenceRect().x, 676 + 124);
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"layout"}));
}

}  // namespace
