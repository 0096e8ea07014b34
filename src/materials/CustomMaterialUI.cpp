/*
 * Builds, lays out and runs the custom material screen, turning pointer and timer input into edits
 * of customSetting and events for onEvent. Joining a stage connects the buttons and icon layers,
 * starts the impulse timer and runs a layout; leaving it disconnects them, stops the timer and
 * drops a running hold or drag. A press on an impulse button is only recorded, and the timer then
 * reports it tick by tick until release or roll-out. Icon drags work in texture pixels, write
 * fractions of the texture straight into customSetting and send one event at their end. The labels
 * of the mode and set buttons are themselves the state, read back as text.
 */
#include "materials/CustomMaterialUI.h"

#include "materials/CustomSetting.h"

#include <cmath>
#include <numbers>

#include "platform/core/PlatformError.h"
#include "platform/image/ImageCodec.h"
#include "platform/input/InputMethod.h"
#include "platform/stage/Stage.h"
#include "utils/QORUtils.h"

namespace {

using FK = CustomSetting::FaceKeyPoint;

// Drawing and hit-test order of the face layer.
constexpr std::size_t FACE_ORDER[] = {FK::LEFT_CHEEK, FK::LEFT_DIMPLE, FK::LEFT_JAW, FK::CHIN,
                                      FK::LEFT_EYE,   FK::NOSE,        FK::MOUTH,    FK::RIGHT_CHEEK,
                                      FK::RIGHT_DIMPLE, FK::RIGHT_JAW, FK::RIGHT_EYE};
constexpr std::size_t HAND_ORDER[] = {CustomMaterialUI::HAND_ICON};

// The left twin a right-side icon places, if it is one.
std::optional<std::size_t> leftTwin(std::size_t i) {
    switch (i) {
    case FK::RIGHT_EYE: return FK::LEFT_EYE;
    case FK::RIGHT_CHEEK: return FK::LEFT_CHEEK;
    case FK::RIGHT_DIMPLE: return FK::LEFT_DIMPLE;
    case FK::RIGHT_JAW: return FK::LEFT_JAW;
    // Left-side and middle icons have no twin, so dragging a left icon moves it alone, while
    // dragging a right one overwrites the left one's place.
    default: return std::nullopt;
    }
}

}  // namespace

// Indexed like icons_ and iconNodes_: the first eleven must follow the key-point indexes that
// faceKeyPoint() takes, and the hand must stay at HAND_ICON.
const std::array<const char*, 12> CustomMaterialUI::ICON_FILES = {
    "t_leye.png",  "t_reye.png",   "t_nose.png",    "t_mouth.png",  "t_lcheek.png", "t_ldimple.png",
    "t_ljaw.png",  "t_rcheek.png", "t_rdimple.png", "t_rjaw.png",   "t_chin.png",   "t_hand.png"};

CustomMaterialUI::CustomMaterialUI() {
    // In the order of ImpulseButton, since the enum value is the index into impulseButtons_: "+R"
    // at 8 belongs to UpRed.
    static constexpr const char* labels[16] = {"#", "$", "\"", "!", "@", "?", "%", "&",
                                               "+R", "-R", "+G", "-G", "+B", "-B", "+rgb", "-rgb"};
    for (std::size_t i = 0; i < impulseButtons_.size(); ++i) impulseButtons_[i].setLabel(labels[i]);
    changeImageButton.setEmphasized(true);
    // These three never change after this; send() finds them by type.
    bareEvents_[0].type = CMUIEvent::OPT_IMPULSEEND;
    bareEvents_[1].type = CMUIEvent::FACESETTINGEND;
    bareEvents_[2].type = CMUIEvent::HOLDSETTINGEND;

    projectionBmpLayer.setAlpha(0.5);
    projectionBmpLayer.setMouseEnabled(false);
    projectionBG.setMouseEnabled(false);
    projectionImgLayer.setMouseEnabled(false);
    projectionMaskPathContainer.setMouseEnabled(false);
    projectionMaskPathContainer.setMouseChildren(false);
    projectionMaskPathContainer.setVisible(false);
    projectionMaskPathContainer.addChild(projectionMaskPathEdgeLayer);
    projectionMaskPathContainer.addChild(projectionMaskPathLineLayer);
    // Children are added bottom to top. The opaque black background covers the source picture
    // inside the texture's rectangle, so the half-transparent picture shows only where it sticks
    // out past the edges. The icon containers come after the eraser surface so that a visible icon
    // lies above it.
    projectionContainer.addChild(projectionBmpLayer);
    projectionContainer.addChild(projectionBG);
    projectionContainer.addChild(projectionImgLayer);
    projectionContainer.addChild(projectionMaskPathContainer);
    projectionContainer.addChild(projectionMask);
    projectionContainer.addChild(projectionCustomSettingFaceContainer);
    projectionContainer.addChild(projectionCustomSettingHoldContainer);
    for (const std::size_t i : FACE_ORDER) projectionCustomSettingFaceContainer.addChild(iconNodes_[i]);
    projectionCustomSettingHoldContainer.addChild(iconNodes_[HAND_ICON]);
    projectionCustomSettingFaceContainer.setVisible(false);
    projectionCustomSettingHoldContainer.setVisible(false);

    addChild(projectionContainer);
    using IB = ImpulseButton;
    addChild(changeImageButton);
    for (const IB b : {IB::UpMove, IB::DownMove, IB::LeftMove, IB::ZoomOut, IB::ZoomIn, IB::RightMove,
                       IB::ClockwiseRotate, IB::AnticlockwiseRotate, IB::UpRed, IB::DownRed, IB::UpGreen, IB::DownGreen,
                       IB::UpBlue, IB::DownBlue, IB::UpColor, IB::DownColor})
        addChild(impulseButton(b));
    addChild(alphaButton);
    addChild(undoButton);
    addChild(projectionMaskModeButton);
    addChild(projectionMaskSetButton);
    addChild(okButton);
    addChild(cancelButton);

    // Connected once for the object's life, unlike the stage connections; the timer runs only
    // between joining and leaving a stage.
    impulseTimer_.tick.connect([this] { onImpulseTimer(); });
}

// The children are members and are destroyed before the Group2D base, so they are detached while
// both sides still exist.
CustomMaterialUI::~CustomMaterialUI() {
    impulseTimer_.stop();
    stageConnections_.clear();
    removeAllChildren();
}

// Compares the stage before and after the base class has switched roots, so the hooks run only on
// a real arrival or departure. onAddedToStage needs the base call done first, because its layout
// asks stage() for the size.
void CustomMaterialUI::setRoot(wk::DisplayRoot* root) {
    wk::Stage* before = stage();
    Group2D::setRoot(root);
    wk::Stage* now = stage();
    if (now && !before) onAddedToStage(*now);
    else if (!now && before) onRemovedFromStage(before);
}

void CustomMaterialUI::onAddedToStage(wk::Stage& s) {
    // Dropping older connections first keeps a handler from running twice for one click.
    stageConnections_.clear();
    const auto on = [this](wk::Signal<>& signal, auto handler) { stageConnections_.emplace_back(signal.connect(handler)); };
    on(alphaButton.clicked, [this] { onClickAlphaButton(); });
    on(projectionMaskModeButton.clicked, [this] { onMouseClickProjectMaskModeButton(); });
    on(projectionMaskSetButton.clicked, [this] { onMouseClickProjectMaskSetButton(); });
    for (std::size_t i = 0; i < impulseButtons_.size(); ++i) {
        const auto b = static_cast<ImpulseButton>(i);
        on(impulseButtons_[i].pressed, [this, b] { onImpulseButtonDown(b); });
        on(impulseButtons_[i].released, [this] { onImpulseButtonUpOut(); });
        // Release and roll-out share a handler: whichever comes first ends the hold, and the other
        // then finds no held button and sends nothing.
        on(impulseButtons_[i].rolledOut, [this] { onImpulseButtonUpOut(); });
    }
    const auto onMouse = [this](wk::Node2D::MouseSignal& signal, auto handler) {
        stageConnections_.emplace_back(signal.connect(handler));
    };
    wk::Group2D& face = projectionCustomSettingFaceContainer;
    wk::Group2D& hold = projectionCustomSettingHoldContainer;
    onMouse(face.mouseDown, [this](const wk::MouseEvent2D& e) { onFaceBmpDown(e.local.x, e.local.y); });
    onMouse(face.mouseMove, [this](const wk::MouseEvent2D& e) {
        if (e.buttonDown) onFaceBmpMove(e.local.x, e.local.y);
    });
    onMouse(face.mouseUp, [this](const wk::MouseEvent2D&) { onFaceBmpUpOut(); });
    onMouse(face.rollOut, [this](const wk::MouseEvent2D&) { onFaceBmpUpOut(); });
    onMouse(hold.mouseDown, [this](const wk::MouseEvent2D& e) { onHoldBmpDown(e.local.x, e.local.y); });
    onMouse(hold.mouseMove, [this](const wk::MouseEvent2D& e) {
        if (e.buttonDown) onHoldBmpMove(e.local.x, e.local.y);
    });
    onMouse(hold.mouseUp, [this](const wk::MouseEvent2D&) { onHoldBmpUpOut(); });
    onMouse(hold.rollOut, [this](const wk::MouseEvent2D&) { onHoldBmpUpOut(); });
    stageConnections_.emplace_back(s.listen(wk::StageEvent::Resize, [this] { onResize(); }));

    wk::InputMethod::setEnabled(true);
    impulseTimer_.start();
    okButton.focus();
    onResize();
}

// Ends a hold or drag silently: neither OPT_IMPULSEEND nor the setting-end events are sent from
// here. panelState_ and the button labels are left alone, so the next opening begins with them as
// they were.
void CustomMaterialUI::onRemovedFromStage(wk::Stage* s) {
    stageConnections_.clear();
    wk::InputMethod::setEnabled(false);
    if (s) s->setFocus(nullptr);
    impulseTimer_.stop();
    // A drag or hold cut off by the removal starts afresh next time.
    impulseEvent_.optButton.reset();
    impulseEvent_.optImpulseCount = 0;
    for (wk::QORButton& b : impulseButtons_) b.setEmphasized(false);
    moveFaceBmp_.reset();
    moveHoldBmp_ = false;
    for (Icon& ic : icons_) ic.alpha = 1;
    // The layer holds a plain pointer to this picture, so refreshLayers() must follow the reset.
    projectionBmp.reset();
    refreshLayers();
}

void CustomMaterialUI::onResize() {
    const wk::Stage* s = stage();
    if (!s) return;
    layout(s->width(), s->height(), QORUtils::getBtnSize());
}

void CustomMaterialUI::layout(int stageWidth, int stageHeight, double btnSize) {
    const double B = btnSize, W = stageWidth, H = stageHeight;
    btnSize_ = B;
    // A width of 0 means a square button; the height is B in either case.
    const auto place = [B](wk::QORButton& b, double x, double y, double width = 0) {
        b.setPosition(x, y);
        b.setSize(width > 0 ? width : B, B);
    };
    const double bottom = H - B - 4, m = (H - B) / 2;
    // Columns k = 1 to 6 run outwards from the middle with gaps of 4. With W = 800 and B = 40 the
    // picture button covers 360 to 440, left(1) covers 316 to 356 and right(1) starts at 444.
    const auto left = [&](int k) { return W / 2 - B - k * (B + 4); };
    const auto right = [&](int k) { return W / 2 + k * (B + 4); };
    using IB = ImpulseButton;
    place(cancelButton, 4, 4);
    place(okButton, W - B - 4, 4);
    place(alphaButton, 4, B + 8);
    place(undoButton, W - B - 4, B + 8);
    place(impulseButton(IB::ZoomOut), 4, m - B - 4);
    place(impulseButton(IB::LeftMove), 4, m);
    place(impulseButton(IB::ZoomIn), 4, m + B + 4);
    place(impulseButton(IB::ClockwiseRotate), W - B - 4, m - B - 4);
    place(impulseButton(IB::RightMove), W - B - 4, m);
    place(impulseButton(IB::AnticlockwiseRotate), W - B - 4, m + B + 4);
    place(changeImageButton, (W - 2 * B) / 2, bottom, 2 * B);
    const IB leftRow[] = {IB::UpMove, IB::UpRed, IB::UpGreen, IB::UpBlue, IB::UpColor};
    const IB rightRow[] = {IB::DownMove, IB::DownRed, IB::DownGreen, IB::DownBlue, IB::DownColor};
    for (int k = 1; k <= 5; ++k) {
        place(impulseButton(leftRow[k - 1]), left(k), bottom);
        place(impulseButton(rightRow[k - 1]), right(k), bottom);
    }
    place(projectionMaskModeButton, left(6), bottom);
    place(projectionMaskSetButton, right(6), bottom);

    // A stage too low for the panel still gets a positive, finite scale.
    double P = H - 3 * B - 4;
    if (P <= 0) P = 1;
    const double w = texW(), h = texH();
    // R comes out as the longer side of the texture, so the whole texture fits a P x P square. For
    // H = 600, B = 40 and a 64 x 32 texture, P = 476, R = 32 * 2 = 64 and the scale is 7.4375.
    // Without a texture R is 1, which avoids dividing by zero.
    const double R = h > 0 ? h * (w / h > 1 ? w / h : 1) : 1;
    panelX_ = 2 * B + 4, panelY_ = B;
    panelScale_ = P / R;
    // Begins one button width right of the panel square: with B = 40 and P = 476 the panel spans
    // 84 to 560 and this starts at 600.
    referenceRect_ = {P + 3 * B + 4, B, W - P - 3 * B - 16, P};
    projectionContainer.setPosition(panelX_, panelY_);
    projectionContainer.setScale(panelScale_);
    // Both rectangles are in texture pixels and must be redrawn when the texture size changes. The
    // eraser surface gets a fill of alpha 0, so it has an area but hides nothing.
    for (wk::Shape2D* shape : {&projectionMask, &projectionBG}) {
        shape->graphics().clear();
        shape->graphics().beginFill(0x000000, shape == &projectionBG ? 1.0 : 0.0);
        shape->graphics().drawRect(0, 0, w, h);
        shape->graphics().endFill();
    }
    // Pictures come before placing, because showIcon() derives the node's scale from the picture's
    // size; placing also needs the panelScale_ set above.
    loadIcons();
    placeIcons();
    refreshLayers();
}

void CustomMaterialUI::loadIcons() {
    if (iconsLoaded_) return;
    // Set before the attempt, so a missing or broken picture is not tried again and an art source
    // given after the first layout has no effect.
    iconsLoaded_ = true;
    for (std::size_t i = 0; i < iconNodes_.size(); ++i) {
        std::unique_ptr<wk::Image> picture;
        if (art_) {
            const std::vector<std::uint8_t> bytes = art_(ICON_FILES[i]);
            if (!bytes.empty()) {
                try {
                    picture = wk::ImageCodec::decode(bytes, ICON_FILES[i]);
                } catch (const wk::PlatformError&) {
                    picture.reset();
                }
            }
        }
        // One transparent pixel stands in for the picture, and showIcon() stretches it to the full
        // icon size.
        if (!picture || picture->width() <= 0 || picture->height() <= 0)
            picture = std::make_unique<wk::Image>(1, 1, true, 0u);
        iconNodes_[i].setImage(std::move(picture));
        iconNodes_[i].setSmoothing(true);
    }
}

void CustomMaterialUI::placeIcons() {
    if (!customSetting) return;
    // Dividing by the panel scale cancels the container's scaling, so an icon stays one button
    // wide on screen: 40 / 7.4375 is about 5.38 texture pixels.
    const double size = btnSize_ / panelScale_, w = texW(), h = texH();
    for (std::size_t i = 0; i < icons_.size(); ++i) {
        const CustomPoint& p = i == HAND_ICON ? customSetting->holdPoint() : customSetting->faceKeyPoint(i);
        icons_[i].size = size;
        // Key points are fractions of the texture and mark the icon's centre: p.x = 0.5 on a width
        // of 64 with size 6 gives a left edge of 32 - 3 = 29. writePoint() does the reverse.
        icons_[i].x = p.x * w - size / 2;
        icons_[i].y = p.y * h - size / 2;
        showIcon(i);
    }
}

void CustomMaterialUI::showIcon(std::size_t i) {
    const Icon& ic = icons_[i];
    wk::Image2D& node = iconNodes_[i];
    node.setPosition(ic.x, ic.y);
    node.setAlpha(ic.alpha);
    if (const wk::Image* img = node.image(); img && img->width() > 0 && img->height() > 0) {
        node.setScaleX(ic.size / img->width());
        node.setScaleY(ic.size / img->height());
    }
}

void CustomMaterialUI::refreshLayers() {
    projectionImgLayer.setImage(projectionImg);
    projectionBmpLayer.setImage(projectionBmp.get());
    projectionMaskPathEdgeLayer.setImage(projectionMaskPathEdgeBmp.get());
    projectionMaskPathLineLayer.setImage(projectionMaskPathLineBmp.get());
    // Applied again here so that a newly set picture takes the stored placement.
    setProjectionBmpTransform(projectionBmpTransform_);
}

void CustomMaterialUI::setProjectionBmpTransform(const wk::ImageMatrix& m) {
    projectionBmpTransform_ = m;
    // Placements are made of moves, uniform zooms and turns only, so the matrix is a scaled turn.
    const double scale = std::hypot(m.a, m.b);
    projectionBmpLayer.setPosition(m.tx, m.ty);
    projectionBmpLayer.setScale(scale);
    projectionBmpLayer.setRotation(std::atan2(m.b, m.a) * 180.0 / std::numbers::pi);
}

// Stores the centre of the icon as a fraction of the texture, then moves its node. Callers check
// customSetting first, as it is used here without a test.
void CustomMaterialUI::writePoint(std::size_t i) {
    CustomPoint& p = i == HAND_ICON ? customSetting->holdPoint() : customSetting->faceKeyPoint(i);
    p.x = (icons_[i].x + icons_[i].size / 2) / texW();
    p.y = (icons_[i].y + icons_[i].size / 2) / texH();
    showIcon(i);
}

void CustomMaterialUI::send(const char* type) {
    if (!onEvent) return;
    // Types are compared as pointers, not as text, so callers must pass the CMUIEvent constants
    // themselves.
    if (type == CMUIEvent::OPT_IMPULSE) {
        onEvent(impulseEvent_);
        return;
    }
    for (const CMUIEvent& e : bareEvents_)
        if (e.type == type) onEvent(e);
}

// Sends nothing itself: the first report comes with the next tick, with a count of 1. A press
// while another button is held takes over with a fresh count, and no end event is sent for the
// earlier one.
void CustomMaterialUI::onImpulseButtonDown(ImpulseButton b) {
    if (impulseEvent_.optButton && *impulseEvent_.optButton != b) impulseButton(*impulseEvent_.optButton).setEmphasized(false);
    impulseEvent_.optButton = b;
    impulseButton(b).setEmphasized(true);
    impulseEvent_.optImpulseCount = 0;
}

void CustomMaterialUI::onImpulseButtonUpOut() {
    if (!impulseEvent_.optButton) return;
    impulseButton(*impulseEvent_.optButton).setEmphasized(false);
    // Cleared before the event goes out, so a handler that asks heldButton() already sees none. A
    // press shorter than one tick can thus send an end event without any impulse.
    impulseEvent_.optButton.reset();
    impulseEvent_.optImpulseCount = 0;
    send(CMUIEvent::OPT_IMPULSEEND);
}

void CustomMaterialUI::onImpulseTimer() {
    if (impulseEvent_.optButton) {
        ++impulseEvent_.optImpulseCount;
        send(CMUIEvent::OPT_IMPULSE);
    }
    if (customSetting && customSetting->bSupportAlpha) projectionMaskPathContainer.setVisible(false);
    // Tested after the hide above, so clip mode wins and the masks show. Alpha alternates between
    // 0.75 and 1.0 on successive ticks, a full blink taking two periods of 40 ms.
    if (projectionMaskModeButton.label() == "clip") {
        projectionMaskPathContainer.setVisible(true);
        projectionMaskPathContainer.setAlpha(drawprojectionMaskPathAlpha_);
        drawprojectionMaskPathAlpha_ = drawprojectionMaskPathAlpha_ == 0.75 ? 1.0 : 0.75;
    }
}

std::optional<std::size_t> CustomMaterialUI::hit(const std::size_t* order, std::size_t n, double x, double y,
                                                 double& gx, double& gy) {
    double best = btnSize_ * btnSize_;
    std::optional<std::size_t> found;
    for (std::size_t k = 0; k < n; ++k) {
        const Icon& ic = icons_[order[k]];
        const double dx = ic.x + ic.size - x, dy = ic.y + ic.size / 2 - y;
        const double d2 = dx * dx + dy * dy;
        // The strict comparison leaves the earlier icon in the order as the winner of a tie.
        if (d2 < best) {
            best = d2;
            found = order[k];
            // Offset from the pointer to the icon's top-left corner, which keeps the grip during a
            // drag: an icon at 29 pressed at 31 gives -2, and a pointer at 40 then puts it at 38.
            // Both outputs stay untouched when nothing is found.
            gx = ic.x - x, gy = ic.y - y;
        }
    }
    return found;
}

bool CustomMaterialUI::onFaceBmpDown(double x, double y) {
    if (!projectionCustomSettingFaceContainer.visible() || !panelShown() || !customSetting) return false;
    // A second press during a drag keeps the icon already taken and its grip.
    if (!moveFaceBmp_) moveFaceBmp_ = hit(FACE_ORDER, std::size(FACE_ORDER), x, y, downFaceBmpX_, downFaceBmpY_);
    if (!moveFaceBmp_) return false;
    icons_[*moveFaceBmp_].alpha = 0.5;
    showIcon(*moveFaceBmp_);
    return true;
}

void CustomMaterialUI::onFaceBmpMove(double x, double y) {
    if (!moveFaceBmp_ || !customSetting) return;
    const std::size_t i = *moveFaceBmp_;
    Icon& ic = icons_[i];
    ic.y = y + downFaceBmpY_;
    // The chin moves up and down only. Its column is imposed on nose and mouth, undoing any
    // sideways drag of theirs, while their heights stay; only the chin's y is stored.
    if (i == FK::CHIN) {
        for (const std::size_t follower : {std::size_t{FK::NOSE}, std::size_t{FK::MOUTH}}) {
            icons_[follower].x = ic.x + ic.size / 2 - icons_[follower].size / 2;
            customSetting->faceKeyPoint(follower).x = (icons_[follower].x + icons_[follower].size / 2) / texW();
            showIcon(follower);
        }
        customSetting->faceKeyPoint(FK::CHIN).y = (ic.y + ic.size / 2) / texH();
        showIcon(i);
        return;
    }
    ic.x = x + downFaceBmpX_;
    writePoint(i);
    if (const auto twin = leftTwin(i)) {
        // Mirrors about the texture's vertical middle: with width 64 and size 6, a right icon at
        // 40 puts its twin at 18, so the centres 43 and 21 add up to 64.
        icons_[*twin].x = texW() - ic.x - ic.size;
        icons_[*twin].y = ic.y;
        writePoint(*twin);
    }
}

void CustomMaterialUI::onFaceBmpUpOut() {
    if (!moveFaceBmp_) return;
    icons_[*moveFaceBmp_].alpha = 1;
    showIcon(*moveFaceBmp_);
    // The drag is over before the event goes out, and a roll-out after the release finds nothing
    // to end, so each drag reports once.
    moveFaceBmp_.reset();
    send(CMUIEvent::FACESETTINGEND);
}

bool CustomMaterialUI::onHoldBmpDown(double x, double y) {
    if (!projectionCustomSettingHoldContainer.visible() || !panelShown() || !customSetting) return false;
    // Only one icon can be taken here, so a flag replaces the index that the face drag keeps.
    if (!moveHoldBmp_) moveHoldBmp_ = hit(HAND_ORDER, 1, x, y, downHoldBmpX_, downHoldBmpY_).has_value();
    if (!moveHoldBmp_) return false;
    icons_[HAND_ICON].alpha = 0.5;
    showIcon(HAND_ICON);
    return true;
}

void CustomMaterialUI::onHoldBmpMove(double x, double y) {
    if (!moveHoldBmp_ || !customSetting) return;
    icons_[HAND_ICON].x = x + downHoldBmpX_;
    icons_[HAND_ICON].y = y + downHoldBmpY_;
    writePoint(HAND_ICON);
}

void CustomMaterialUI::onHoldBmpUpOut() {
    if (!moveHoldBmp_) return;
    icons_[HAND_ICON].alpha = 1;
    showIcon(HAND_ICON);
    moveHoldBmp_ = false;
    send(CMUIEvent::HOLDSETTINGEND);
}

void CustomMaterialUI::onClickAlphaButton() {
    // Cycles opaque, half, removed. From removed, the panel goes back in at index 0, behind the
    // buttons, and needs its alpha restored because it left at 0.5.
    panelState_ = (panelState_ + 1) % 3;
    switch (panelState_) {
    case 0:
        addChildAt(projectionContainer, 0);
        projectionContainer.setAlpha(1.0);
        break;
    case 1: projectionContainer.setAlpha(0.5); break;
    default: removeChild(projectionContainer); break;
    }
}

// Switches the set button along with the mode, because each mode has its own labels: 4x to 1x for
// wipe, line and edge for clip. Renaming a label means changing the text tests too, including the
// one in onImpulseTimer().
void CustomMaterialUI::onMouseClickProjectMaskModeButton() {
    const std::string mode = projectionMaskModeButton.label();
    if (mode == "wipe") {
        projectionMaskModeButton.setLabel("clip");
        projectionMaskSetButton.setLabel("line");
    } else if (mode == "clip") {
        projectionMaskModeButton.setLabel("wipe");
        projectionMaskSetButton.setLabel("4x");
    }
}

void CustomMaterialUI::onMouseClickProjectMaskSetButton() {
    const std::string& set = projectionMaskSetButton.label();
    // Two closed rings, 4x-3x-2x-1x and line-edge, so a click cannot leave the current mode's set.
    // A label outside both is left as it is.
    static constexpr const char* cycle[][2] = {{"4x", "3x"}, {"3x", "2x"}, {"2x", "1x"},
                                               {"1x", "4x"}, {"line", "edge"}, {"edge", "line"}};
    for (const auto& [from, to] : cycle)
        if (set == from) {
            // Leaves at once after the change. Should set refer to the button's own text, going on
            // would match the new label as well and run 4x through 3x, 2x and 1x back to 4x.
            projectionMaskSetButton.setLabel(to);
            return;
        }
}
