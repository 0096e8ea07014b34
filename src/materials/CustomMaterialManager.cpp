/*
 * Runs an editing session on the texture image of one owner: a picture is moved, scaled, turned
 * and tinted, then parts of its alpha can be rubbed out, undone, and the result kept or taken
 * back. The owner's image is edited in place, with a copy from the opening kept for cancel.
 * Placement changes redraw from an untouched source picture; when they end, the result becomes the
 * new base for erasing, undo and edge finding. Changes set a flag, and dealRequestCustomTexture
 * turns that flag into one notice to the owner. The owner is looked up by name for each notice,
 * and the session closes itself when the owner is gone.
 */
#include "materials/CustomMaterialManager.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

#include "materials/CustomMaterialHost.h"
#include "obj/base/IUserCustomMatOwner.h"
#include "platform/scene/Texture.h"
#include "platform/stage/Stage.h"

namespace {

using wk::Channel;
using wk::Image;
using wk::PixelRect;

// A mask pixel is a border for the area fill only when it equals this value exactly, so everything
// that draws into a mask must use it.
constexpr std::uint32_t WHITE = 0xFFFFFFFFu;
constexpr double SQRT2 = std::numbers::sqrt2;
// The weights add up to 16, the divisor given with this filter, so the blur keeps the overall
// brightness.
constexpr std::array<double, 9> GAUSIAN_FILTER{1, 2, 1, 2, 4, 2, 1, 2, 1};
constexpr std::array<double, 9> HORIZONTAL_SOBEL{-1, -SQRT2, -1, 0, 0, 0, 1, SQRT2, 1};
constexpr std::array<double, 9> VERTICAL_SOBEL{-1, 0, 1, -SQRT2, 0, SQRT2, -1, 0, 1};
// The positive Sobel weights add up to 2 + sqrt(2), so the raw response lies within ±255 * (2 +
// sqrt(2)). Dividing by twice that sum gives ±127.5, and the bias moves it to 0..255 with "no
// edge" in the middle.
constexpr double SOBEL_DIVISOR = 2.0 * (2.0 + SQRT2);
constexpr double SOBEL_BIAS = 127.5;
// The same impulse count after which onOptImpulse starts to speed up, expressed in milliseconds;
// it separates a click from a held press.
constexpr double PRESS_THRESHOLD_MS = CustomMaterialManager::MIN_TIME_COUNT * CustomMaterialManager::IMPULSE_MS;

// Undo slot k (0..5): image Process1 for 0..2, Process2 for 3..5; red, green, blue in turn.
Channel slotChannel(int k) {
    // Slot 4, for example, gives 4 % 3 = 1, the green channel, and callers pick process2_ for it
    // because 4 is not below 3.
    static constexpr Channel channels[3] = {Channel::Red, Channel::Green, Channel::Blue};
    return channels[k % 3];
}

// The bounds of all pixels equal to WHITE are empty when there are none. A null mask counts as
// holding none.
bool holdsWhite(const Image* mask) {
    return mask && !mask->colourBounds(0xFFFFFFFFu, WHITE, true).isEmpty();
}

void clearMask(Image* mask) {
    if (mask) mask->fillRect(mask->rect(), 0);
}

// An offset of 255 already drives a channel from one end of its range to the other, so more would
// only delay the way back.
double clampOffset(double v) { return std::clamp(v, -255.0, 255.0); }

// Where the segment p->q crosses a->b, when it does (touching counts).
std::optional<std::pair<double, double>> crossing(double px, double py, double qx, double qy, double ax, double ay,
                                                  double bx, double by) {
    // Solves p + t*r = a + u*s with cross products. For (-2,3)->(2,3) against the border
    // (0,0)->(0,9): den = 36, t = 18/36 = 0.5, u = 12/36, and the crossing is (0,3).
    const double rx = qx - px, ry = qy - py, sx = bx - ax, sy = by - ay;
    const double den = rx * sy - ry * sx;
    if (den == 0.0) return std::nullopt;  // parallel, including running along the border
    const double t = ((ax - px) * sy - (ay - py) * sx) / den;
    const double u = ((ax - px) * ry - (ay - py) * rx) / den;
    // Both parameters must lie in 0..1, or the lines meet only beyond the end of one of the
    // segments.
    if (t < 0.0 || t > 1.0 || u < 0.0 || u > 1.0) return std::nullopt;
    return std::pair{px + t * rx, py + t * ry};
}

}  // namespace

// The host is kept as a plain pointer and used without a null check, so it must be valid and
// outlive this object. The listener set here stays for all sessions, which is why the handlers
// cope with a closed tool themselves.
CustomMaterialManager::CustomMaterialManager(CustomMaterialHost* host, double eraseSize)
    : host_(host), eraseSize_(eraseSize) {
    ui_.onEvent = [this](const CustomMaterialUI::CMUIEvent& e) {
        using E = CustomMaterialUI::CMUIEvent;
        const std::string_view type = e.type;
        if (type == E::OPT_IMPULSE && e.optButton)
            onOptImpulse(*e.optButton, e.optImpulseCount);
        else if (type == E::OPT_IMPULSEEND)
            onOptImpulseEnd();
        else if (type == E::FACESETTINGEND)
            onFaceSettingEnd();
        else if (type == E::HOLDSETTINGEND)
            onHoldSettingEnd();
    };
}

CustomMaterialManager::~CustomMaterialManager() = default;

// Has a side effect: when the lookup fails, the whole session is closed before null is returned.
// After a null result a caller must not touch the session's images or setting again.
IUserCustomMatOwner* CustomMaterialManager::owner() {
    if (!currentRequestUCMOwnerName_) return nullptr;
    IUserCustomMatOwner* o = host_->findCustomMatOwner(*currentRequestUCMOwnerName_);
    if (!o) endCustomMaterial();  // the owner is gone: close, telling nobody
    return o;
}

// Opens a session; a null owner or a session already running makes it do nothing. The order
// matters: originals are saved before the first redraw, and the screen is shown before the layout
// notice and the listeners that need its stage.
void CustomMaterialManager::handleUserCustomMaterial(IUserCustomMatOwner* ucmo) {
    if (!ucmo || isOpen()) return;
    currentRequestUCMOwnerName_ = ucmo->uniqueName();
    ucmo->notifyCustomMatStart();
    const std::shared_ptr<wk::Texture> tex = ucmo->getCustomMatTexture();
    CustomSetting* setting = ucmo->getCustomMatSetting();
    // Without an image or a setting there is nothing to edit, so the name is dropped again before
    // any screen or block is requested.
    if (!tex || !tex->image() || !setting) {
        currentRequestUCMOwnerName_.reset();
        return;
    }
    // The screen works on the owner's own setting object, so edits take effect directly; the copy
    // is what cancel writes back.
    ui_.customSetting = setting;
    backUpCustomSetting_.copyFrom(*setting);

    ui_.projectionCustomSettingFaceContainer.setVisible(setting->bSupportFaceModel);
    ui_.projectionCustomSettingHoldContainer.setVisible(setting->bSupportHoldModel);
    // The button labels are also the eraser's state. An empty label gives brush size 0 and matches
    // neither "line" nor "edge", so without alpha support the erasers do nothing, and the hidden
    // undo button blocks undo.
    const bool alpha = setting->bSupportAlpha;
    ui_.projectionMaskModeButton.setLabel(alpha ? "wipe" : "");
    ui_.projectionMaskSetButton.setLabel(alpha ? "4x" : "");
    for (wk::QORButton* b : {&ui_.undoButton, &ui_.projectionMaskModeButton, &ui_.projectionMaskSetButton})
        b->setVisible(alpha);
    ui_.changeImageButton.setLabel("Picture");
    ui_.changeImageButton.setEnabled(true);

    Image* img = tex->image();
    const int w = img->width(), h = img->height();
    // Must be cloned before applyImageChange clears the image, since cancel restores from it.
    init_ = img->clone();
    apply_ = std::make_unique<Image>(w, h, true, 0u);
    // These images have no alpha of their own: the process pair stores alpha values in its colour
    // channels, the Sobel pair holds filter results.
    process1_ = std::make_unique<Image>(w, h, false, 0xFF000000u);
    process2_ = std::make_unique<Image>(w, h, false, 0xFF000000u);
    sobelH_ = std::make_unique<Image>(w, h, false, 0xFF000000u);
    sobelV_ = std::make_unique<Image>(w, h, false, 0xFF000000u);

    ui_.projectionImg = img;
    // A separate copy is needed as the source, because applyImageChange wipes the owner's image
    // before drawing into it.
    ui_.projectionBmp = img->clone();
    ui_.projectionMaskPathLineBmp = std::make_unique<Image>(w, h, true, 0u);
    ui_.projectionMaskPathEdgeBmp = std::make_unique<Image>(w, h, true, 0u);
    ui_.refreshLayers();

    // This first pass fills the erasing base, the edge distances and all six undo slots, so the
    // tools have valid data before the first input.
    applyImageChange();
    applyImageChangeEnd();
    dealRequestCustomTexture();

    host_->showScreen(ui_);
    host_->requestStopPadInput();
    host_->requestLevelBlock();
    onResize();
    listenWhileOpen();
}

// Connects the input that matters only during a session; endCustomMaterial drops it all. Clearing
// first prevents double handling.
void CustomMaterialManager::listenWhileOpen() {
    openConnections_.clear();
    const auto click = [this](wk::QORButton& b, void (CustomMaterialManager::*handler)()) {
        openConnections_.emplace_back(b.clicked.connect([this, handler] { (this->*handler)(); }));
    };
    click(ui_.changeImageButton, &CustomMaterialManager::onClickChangeImageButton);
    click(ui_.okButton, &CustomMaterialManager::onClickOkButton);
    click(ui_.cancelButton, &CustomMaterialManager::onClickCancelButton);
    click(ui_.undoButton, &CustomMaterialManager::onMouseClickUndoButton);
    wk::Shape2D& mask = ui_.projectionMask;
    const auto on = [this](wk::Node2D::MouseSignal& signal, auto handler) {
        openConnections_.emplace_back(signal.connect(handler));
    };
    on(mask.mouseDown, [this](const wk::MouseEvent2D& e) { onMaskPress(e.local.x, e.local.y); });
    on(mask.mouseMove, [this](const wk::MouseEvent2D& e) { onMaskMove(e.local.x, e.local.y, e.buttonDown); });
    on(mask.mouseUp, [this](const wk::MouseEvent2D& e) { onMaskRelease(e.local.x, e.local.y); });
    on(mask.rollOver, [this](const wk::MouseEvent2D& e) { onMaskEnter(e.local.x, e.local.y, e.buttonDown); });
    on(mask.rollOut, [this](const wk::MouseEvent2D& e) { onMaskLeave(e.local.x, e.local.y, e.buttonDown); });
    // After the screen's own listener, so the owner hears of a layout that is done.
    if (wk::Stage* stage = ui_.stage())
        openConnections_.emplace_back(stage->listen(wk::StageEvent::Resize, [this] { onResize(); }));
}

// Redraws from the source with the accumulated matrix and tint, so repeated small steps do not add
// up losses. Anything erased before is lost, and uncovered places stay transparent. The owner is
// not told yet; applyImageChangeEnd does the costly follow-up.
void CustomMaterialManager::applyImageChange() {
    Image* img = texture();
    if (!img || !ui_.projectionBmp) return;
    ui_.setProjectionBmpTransform(loadImageMatrix_);
    img->fillRect(img->rect(), 0);
    img->drawImage(*ui_.projectionBmp, loadImageMatrix_, &loadImageColorTransform_, wk::ImageBlend::Normal, nullptr,
                   false);
}

// Makes the current image the new base. All six undo slots get the same alpha, so undo cannot
// bring back a mask that belonged to an earlier placement. The caller still has to call
// dealRequestCustomTexture.
void CustomMaterialManager::applyImageChangeEnd() {
    Image* img = texture();
    if (!img) return;
    apply_->copyRect(*img, img->rect(), {0, 0});
    computeEdgeImages();
    for (int k = 0; k < 6; ++k)
        (k < 3 ? process1_ : process2_)->copyChannel(*img, img->rect(), {0, 0}, Channel::Alpha, slotChannel(k));
    requestInvalidateCustomTexture_ = true;
}

// Reduces the picture to one edge strength per pixel, so that _eraseSEdge can test any threshold
// without filtering again.
void CustomMaterialManager::computeEdgeImages() {
    const PixelRect r = apply_->rect();
    sobelH_->convolve3x3(*apply_, r, {0, 0}, GAUSIAN_FILTER, 16.0, 0.0);
    // The blurred picture must be copied before the next line filters sobelH_ in place, because
    // both directions start from the same blur.
    sobelV_->copyRect(*sobelH_, r, {0, 0});
    sobelH_->convolve3x3(HORIZONTAL_SOBEL, SOBEL_DIVISOR, SOBEL_BIAS);
    sobelV_->convolve3x3(VERTICAL_SOBEL, SOBEL_DIVISOR, SOBEL_BIAS);

    // A channel value v is marked at t when v > 128 + t or v < 127 - t, that is when
    // max(v - 128, 127 - v) > t.
    const std::size_t n = static_cast<std::size_t>(r.width) * r.height;
    edgeDistance_.resize(n);
    edgeDistanceMax_ = 0;
    const std::uint32_t* hp = sobelH_->pixels();
    const std::uint32_t* vp = sobelV_->pixels();
    // Keeps the largest distance over two directions and three colours, leaving alpha out. A value
    // of 200 gives 72, 40 gives 87, and the flat values 127 and 128 give 0. The maximum is 127, so
    // a byte is enough.
    for (std::size_t i = 0; i < n; ++i) {
        int d = 0;
        for (const std::uint32_t px : {hp[i], vp[i]})
            for (const int shift : {16, 8, 0}) {
                const int v = static_cast<int>((px >> shift) & 0xFFu);
                d = std::max(d, std::max(v - 128, 127 - v));
            }
        edgeDistance_[i] = static_cast<std::uint8_t>(d);
        edgeDistanceMax_ = std::max(edgeDistanceMax_, d);
    }
}

// Sends at most one notice for all changes since the last one. The flag is cleared before the
// call, so a change made while the owner reacts is not lost.
void CustomMaterialManager::dealRequestCustomTexture() {
    if (!requestInvalidateCustomTexture_) return;
    IUserCustomMatOwner* o = owner();
    if (!o) return;
    requestInvalidateCustomTexture_ = false;
    o->notifyCustomMatTextureValidate();
}

// One step of a held button. Up to MIN_TIME_COUNT impulses the speed is constant, then each
// further impulse adds the acceleration once more; colour steps do not speed up. Only the redraw
// happens here, and onOptImpulseEnd does the rest.
void CustomMaterialManager::onOptImpulse(CustomMaterialUI::ImpulseButton button, int n) {
    if (!isOpen()) return;
    using B = CustomMaterialUI::ImpulseButton;
    const int extra = std::max(0, n - MIN_TIME_COUNT);
    const double m = (LOADIMAGE_MOVE_SPEED + LOADIMAGE_MOVE_ACC * extra) * IMPULSE_MS;
    const double f = (LOADIMAGE_SCALE_SPEED + LOADIMAGE_SCALE_ACC * extra) * IMPULSE_MS;
    const double a = (LOADIMAGE_RADIANS_SPEED + LOADIMAGE_RADIANS_ACC * extra) * IMPULSE_MS;
    const double step = COLOR_OFFSET_RATE * IMPULSE_MS;
    wk::ImageMatrix& mx = loadImageMatrix_;
    wk::ColourTransform& ct = loadImageColorTransform_;
    // The translation is scaled too, so the picture grows or shrinks about the point (0,0) of the
    // texture and not about its own centre.
    const auto scale = [&mx](double s) {
        mx.a *= s, mx.b *= s, mx.c *= s, mx.d *= s, mx.tx *= s, mx.ty *= s;
    };
    // Turns about (0,0) of the texture. The old matrix is copied because each new value needs two
    // old ones: a quarter turn takes the translation (10,0) to (0,10).
    const auto rotate = [&mx](double t) {
        const double cs = std::cos(t), sn = std::sin(t);
        const wk::ImageMatrix o = mx;
        mx.a = cs * o.a - sn * o.b, mx.b = sn * o.a + cs * o.b;
        mx.c = cs * o.c - sn * o.d, mx.d = sn * o.c + cs * o.d;
        mx.tx = cs * o.tx - sn * o.ty, mx.ty = sn * o.tx + cs * o.ty;
    };
    const auto offset = [](double& v, double d) { v = clampOffset(v + d); };
    switch (button) {
    case B::UpMove: mx.ty -= m; break;
    case B::DownMove: mx.ty += m; break;
    case B::LeftMove: mx.tx -= m; break;
    case B::RightMove: mx.tx += m; break;
    case B::ZoomIn: scale(1.0 - f); break;
    case B::ZoomOut: scale(1.0 + f); break;
    case B::ClockwiseRotate: rotate(-a); break;
    case B::AnticlockwiseRotate: rotate(a); break;
    case B::UpRed: offset(ct.redOffset, step); break;
    case B::DownRed: offset(ct.redOffset, -step); break;
    case B::UpGreen: offset(ct.greenOffset, step); break;
    case B::DownGreen: offset(ct.greenOffset, -step); break;
    case B::UpBlue: offset(ct.blueOffset, step); break;
    case B::DownBlue: offset(ct.blueOffset, -step); break;
    // The three offsets are clamped one by one, so once one reaches its limit, further steps
    // change the balance between the colours.
    case B::UpColor:
    case B::DownColor: {
        const double d = button == B::UpColor ? step : -step;
        offset(ct.redOffset, d), offset(ct.greenOffset, d), offset(ct.blueOffset, d);
        break;
    }
    }
    applyImageChange();
}

// The button was let go: only now are the base, edges and undo slots rebuilt and the owner told,
// which would be too much work for every impulse.
void CustomMaterialManager::onOptImpulseEnd() {
    if (!isOpen()) return;
    applyImageChangeEnd();
    dealRequestCustomTexture();
}

// The setting is the owner's own object and needs no copying; the text tells the owner which part
// was changed.
void CustomMaterialManager::onFaceSettingEnd() {
    if (IUserCustomMatOwner* o = owner()) o->notifyCustomMatSettingValidate(std::string("faceSettingEnd"));
}

void CustomMaterialManager::onHoldSettingEnd() {
    if (IUserCustomMatOwner* o = owner()) o->notifyCustomMatSettingValidate(std::string("holdSettingEnd"));
}

// Also called once while opening, so the owner gets its first layout notice the same way as later
// ones.
void CustomMaterialManager::onResize() {
    if (IUserCustomMatOwner* o = owner()) o->notifyCustomMatLayout();
}

// The button stays disabled until notifyLocalImageComplete answers, so only one picture request
// runs at a time.
void CustomMaterialManager::onClickChangeImageButton() {
    if (!isOpen() || !ui_.changeImageButton.enabled()) return;
    ui_.changeImageButton.setLabel("Loading");
    ui_.changeImageButton.setEnabled(false);
    host_->requestLocalImage();
}

// Has to be called after a failed choice as well, with null, because that is what enables the
// button again. An unusable picture leaves the current one in place.
void CustomMaterialManager::notifyLocalImageComplete(std::shared_ptr<Image> bmd) {
    if (!isOpen()) return;  // the opening that asked has closed: the picture is dropped
    ui_.changeImageButton.setEnabled(true);
    ui_.changeImageButton.setLabel("Picture");
    if (!bmd || bmd->width() <= 0 || bmd->height() <= 0) return;
    ui_.projectionBmp = std::move(bmd);
    ui_.refreshLayers();
    // A new picture starts with no movement and no tint; the values belonged to the old one.
    loadImageMatrix_ = {};
    loadImageColorTransform_ = {};
    applyImageChange();
    applyImageChangeEnd();
    dealRequestCustomTexture();
}

// The image and the setting were edited in place, so accepting needs no copying, just the notice
// with false for "not cancelled".
void CustomMaterialManager::onClickOkButton() {
    IUserCustomMatOwner* o = owner();
    if (!o) return;
    o->notifyCustomMatCompleted(false);
    endCustomMaterial();
}

void CustomMaterialManager::onClickCancelButton() {
    if (IUserCustomMatOwner* o = owner()) cancelAndClose(*o);
}

// Leaving the level counts as cancel, so unconfirmed edits do not remain in the owner's texture.
void CustomMaterialManager::notifyLevelLeaving() { onClickCancelButton(); }

// Image and setting are restored and announced before the owner hears of the end, so it finds the
// old state by then. Closing comes last because it frees init_ and lets go of the setting.
void CustomMaterialManager::cancelAndClose(IUserCustomMatOwner& o) {
    Image* img = texture();
    img->copyRect(*init_, init_->rect(), {0, 0});
    o.notifyCustomMatTextureValidate();
    ui_.customSetting->copyFrom(backUpCustomSetting_);
    o.notifyCustomMatSettingValidate(std::nullopt);
    o.notifyCustomMatCompleted(true);
    endCustomMaterial();
}

// Shared end of all ways out; a second call does nothing. The brushes are kept, as they depend
// only on the size and eraseSize_. The undo position may stay too, because the next opening fills
// all six slots alike.
void CustomMaterialManager::endCustomMaterial() {
    if (!isOpen()) return;
    ui_.customSetting = nullptr;
    ui_.projectionImg = nullptr;
    ui_.projectionBmp.reset();
    ui_.projectionMaskPathLineBmp.reset();
    ui_.projectionMaskPathEdgeBmp.reset();
    // Comes after the pointers and images are dropped, so the screen's layers are brought in line
    // with the empty state.
    ui_.refreshLayers();
    process1_.reset();
    process2_.reset();
    apply_.reset();
    sobelH_.reset();
    sobelV_.reset();
    init_.reset();
    visited_ = {};
    edgeDistance_ = {};
    loadImageMatrix_ = {};
    ui_.setProjectionBmpTransform({});
    loadImageColorTransform_ = {};
    lineHasPoint_ = false;
    sobelChannelDistanceThreshold_ = EDGE_THRESHOLD_START;
    requestInvalidateCustomTexture_ = false;
    currentRequestUCMOwnerName_.reset();
    // Takes back the three requests made on opening: screen, pad input and level block.
    host_->hideScreen(ui_);
    host_->requestStartPadInput();
    host_->requestLevelUnblock();
    // The OK and cancel clicks reach this line from inside one of these connections, so nothing
    // may follow it here.
    openConnections_.clear();
}

// Called after a finished erasing step. The slots form a ring: the position moves on by one and
// the oldest alpha is overwritten, which leaves the current state and five earlier ones.
void CustomMaterialManager::_backupCustomTexture() {
    backUpCurrentPoint_ = (backUpCurrentPoint_ + 1) % 6;
    Image* img = texture();
    (backUpCurrentPoint_ < 3 ? process1_ : process2_)
        ->copyChannel(*img, img->rect(), {0, 0}, Channel::Alpha, slotChannel(backUpCurrentPoint_));
}

void CustomMaterialManager::onMouseClickUndoButton() {
    if (!isOpen() || !ui_.undoButton.visible()) return;
    // In "clip" mode undo first removes a drawn line, then the marked edges, one per click, and
    // only then takes back erased alpha.
    if (ui_.projectionMaskModeButton.label() == "clip") {
        if (holdsWhite(ui_.projectionMaskPathLineBmp.get())) {
            clearMask(ui_.projectionMaskPathLineBmp.get());
            // Forgets the last point, so that the next line does not start from the removed one.
            lineHasPoint_ = false;
            return;
        }
        if (holdsWhite(ui_.projectionMaskPathEdgeBmp.get())) {
            sobelChannelDistanceThreshold_ = EDGE_THRESHOLD_START;
            clearMask(ui_.projectionMaskPathEdgeBmp.get());
            return;
        }
    }
    Image* img = texture();
    // Colours come back first, then the alpha of the slot. Alpha alone would not do, because the
    // area fill sets whole pixels to 0 and so loses their colour.
    img->copyRect(*apply_, apply_->rect(), {0, 0});
    // Adding 5 modulo 6 is one step back without going negative: from 0 it leads to 5.
    backUpCurrentPoint_ = (backUpCurrentPoint_ + 5) % 6;
    img->copyChannel(*(backUpCurrentPoint_ < 3 ? process1_ : process2_), img->rect(), {0, 0},
                     slotChannel(backUpCurrentPoint_), Channel::Alpha);
    requestInvalidateCustomTexture_ = true;
    dealRequestCustomTexture();
}

// ---- erasers ----

int CustomMaterialManager::brushSize() const {
    // Reads the size from the button label: "4x" gives 4, while "line", "edge" and an empty label
    // give 0, meaning no brush.
    const std::string& l = ui_.projectionMaskSetButton.label();
    if (l.size() == 2 && l[1] == 'x' && l[0] >= '1' && l[0] <= '4') return l[0] - '0';
    return 0;
}

void CustomMaterialManager::onMaskPress(double x, double y) { _beginErase(x, y); }

// Dragging back onto the mask with the button down starts a new stroke, since leaving it ended the
// one before.
void CustomMaterialManager::onMaskEnter(double x, double y, bool buttonDown) {
    if (buttonDown) _beginErase(x, y);
}

void CustomMaterialManager::onMaskMove(double x, double y, bool buttonDown) {
    if (buttonDown) _erase(x, y);
}

void CustomMaterialManager::onMaskRelease(double x, double y) { _endErase(x, y); }

void CustomMaterialManager::onMaskLeave(double x, double y, bool buttonDown) {
    if (buttonDown) _endErase(x, y);
}

// Stores the start time that later tells a click from a held press. A brush acts at once, so a
// click without movement leaves a mark too.
void CustomMaterialManager::_beginErase(double x, double y) {
    if (!isOpen()) return;
    beginEraseTime_ = host_->nowMs();
    if (brushSize() > 0) _erase1234(x, y);
}

void CustomMaterialManager::_erase(double x, double y) {
    if (!isOpen()) return;
    const std::string& l = ui_.projectionMaskSetButton.label();
    if (brushSize() > 0) {
        _erase1234(x, y);
        return;
    }
    if (l != "line" && l != "edge") return;
    // Until the threshold is passed this may still become a click, so line and edge wait.
    if (host_->nowMs() - beginEraseTime_ <= PRESS_THRESHOLD_MS) return;
    if (l == "line")
        _eraseSLine(x, y, false);
    else
        _eraseSEdge();
}

// Ends a stroke. A whole brush stroke takes one undo slot and causes one notice, however many
// moves it had.
void CustomMaterialManager::_endErase(double x, double y) {
    if (!isOpen()) return;
    const std::string& l = ui_.projectionMaskSetButton.label();
    if (brushSize() > 0) {
        _backupCustomTexture();
        dealRequestCustomTexture();
        return;
    }
    if (l != "line" && l != "edge") return;
    // A short press in line or edge mode fills an area instead. At exactly the threshold the
    // release counts as held, while _erase still waits.
    if (host_->nowMs() - beginEraseTime_ < PRESS_THRESHOLD_MS) {
        _eraseSArea(x, y);
        return;
    }
    if (l == "line")
        _eraseSLine(x, y, true);
    else
        _eraseSEdge();
}

// Draws a round brush whose blue value is the amount of alpha to remove: 255 in the inner quarter
// of the radius, then falling along a sine to 0 at the rim. With eraseSize_ 4 and n 2 the side is
// 17, the radius 8.5, the full core 2.125 and the centre pixel 8.
std::unique_ptr<Image> CustomMaterialManager::buildProj_n_nPixelDeltaAlphaTemp_bmd_(int n) const {
    const double sReal = 2.0 * eraseSize_ * n + 1.0;
    const int s = static_cast<int>(sReal);
    auto img = std::make_unique<Image>(s, s, false, 0xFF000000u);
    const double bigR = sReal / 2.0, r = bigR / 4.0, c = eraseSize_ * n;
    for (int j = 0; j < s; ++j)
        for (int i = 0; i < s; ++i) {
            const double d = std::hypot(i - c, j - c);
            int blue = 0;
            if (d < r)
                blue = 255;
            else if (d <= bigR)
                blue = static_cast<int>(255.0 * std::sin(std::numbers::pi / 2.0 * (bigR - d) / (bigR - r)));
            img->setPixel32(i, j, 0xFF000000u | static_cast<std::uint32_t>(std::clamp(blue, 0, 255)));
        }
    return img;
}

// Builds each brush on first use and keeps it. n has to be 1 or more, because it indexes the array
// as n - 1.
const Image& CustomMaterialManager::getProj_n_n_PixelDeltaAlpha_bmd(int n) {
    auto& slot = brushes_[n - 1];
    if (!slot) slot = buildProj_n_nPixelDeltaAlphaTemp_bmd_(n);
    return *slot;
}

Image& CustomMaterialManager::getProj_n_n_PixelDeltaAlphaTemp_bmd(int n) {
    auto& slot = scratches_[n - 1];
    if (!slot) {
        const int s = getProj_n_n_PixelDeltaAlpha_bmd(n).width();
        slot = std::make_unique<Image>(s, s, false, 0xFF000000u);
    }
    return *slot;
}

// Dabs the brush onto the image: the alpha underneath goes to the scratch image's blue channel,
// the brush is subtracted, and the result returns as alpha. Alpha 200 under a brush value of 180
// becomes 20, and overlapping dabs add up. Colours stay untouched.
void CustomMaterialManager::_erase1234(double x, double y) {
    const int n = brushSize();
    Image* img = texture();
    if (n <= 0 || !img) return;
    const Image& brush = getProj_n_n_PixelDeltaAlpha_bmd(n);
    Image& scratch = getProj_n_n_PixelDeltaAlphaTemp_bmd(n);
    const int s = brush.width();
    // Centres the brush on the pointer: with eraseSize_ 4, n 2 and x 100.5 the left side is 92,
    // and the centre pixel 92 + 8 is 100.
    const int px = static_cast<int>(std::floor(x - eraseSize_ * n - 0.5));
    const int py = static_cast<int>(std::floor(y - eraseSize_ * n - 0.5));
    // Clips the brush at the image border. With px = -3 the area starts at 0 and is read from
    // column 3 of the scratch image; leftovers outside the area are never copied back.
    const PixelRect area = PixelRect{px, py, s, s}.intersected(img->rect());
    if (area.isEmpty()) return;
    scratch.copyChannel(*img, area, {area.x - px, area.y - py}, Channel::Alpha, Channel::Blue);
    scratch.drawImage(brush, {}, nullptr, wk::ImageBlend::Subtract);
    img->copyChannel(scratch, {area.x - px, area.y - py, area.width, area.height}, {area.x, area.y}, Channel::Blue,
                     Channel::Alpha);
    requestInvalidateCustomTexture_ = true;
}

// Clears the region around the clicked pixel; a click outside the image does nothing. The step
// gets its own undo slot and notice.
void CustomMaterialManager::_eraseSArea(double x, double y) {
    Image* img = texture();
    const int px = static_cast<int>(std::floor(x)), py = static_cast<int>(std::floor(y));
    if (!img || !img->rect().contains(px, py)) return;
    visited_.assign(static_cast<std::size_t>(img->width()) * img->height(), 0);
    stackX_.clear();
    stackY_.clear();
    stackX_.push_back(px);
    stackY_.push_back(py);
    visited_[static_cast<std::size_t>(py) * img->width() + px] = 1;
    img->lock();
    _eraseSAreaByPointInLE();
    img->unlock();
    // The fill writes straight to the pixel memory, so the image has to be marked as changed by
    // hand.
    img->markChanged();
    requestInvalidateCustomTexture_ = true;
    _backupCustomTexture();
    dealRequestCustomTexture();
}

// Flood fill over the four direct neighbours with its own stack, so large areas cannot exhaust the
// call stack. Only the two masks stop it, not colour or alpha: with empty masks the whole image is
// cleared.
void CustomMaterialManager::_eraseSAreaByPointInLE() {
    Image* img = texture();
    const int w = img->width(), h = img->height();
    std::uint32_t* pixels = img->mutablePixels();
    const std::uint32_t* line = ui_.projectionMaskPathLineBmp->pixels();
    const std::uint32_t* edge = ui_.projectionMaskPathEdgeBmp->pixels();
    const auto push = [&](int x, int y) {
        // Marking on push, not on pop, puts each pixel on the stack at most once.
        std::uint8_t& v = visited_[static_cast<std::size_t>(y) * w + x];
        if (v) return;
        v = 1;
        stackX_.push_back(x);
        stackY_.push_back(y);
    };
    while (!stackX_.empty()) {
        const int x = stackX_.back(), y = stackY_.back();
        stackX_.pop_back();
        stackY_.pop_back();
        const std::size_t i = static_cast<std::size_t>(y) * w + x;
        pixels[i] = 0;
        // A border pixel is erased itself but not passed, so the drawn line disappears together
        // with the area.
        if (line[i] == WHITE || edge[i] == WHITE) continue;
        if (x > 0) push(x - 1, y);
        if (y > 0) push(x, y - 1);
        if (y + 1 < h) push(x, y + 1);
        if (x + 1 < w) push(x + 1, y);
    }
}

// Joins each point to the previous one. The first call only stores its point, and the last draws
// the final piece and forgets it, so the next line starts afresh.
void CustomMaterialManager::_eraseSLine(double x, double y, bool bEndLine) {
    if (lineHasPoint_) _fillSLine(x, y, lineX_, lineY_);
    lineHasPoint_ = !bEndLine;
    if (!bEndLine) lineX_ = x, lineY_ = y;
}

// Draws the part of a segment that lies on the mask. An end outside is replaced by a crossing with
// a border: on a 10 by 10 mask (-2,3)->(2,3) becomes (0,3)->(2,3). If both ends are outside, two
// crossings are needed, or nothing is drawn.
void CustomMaterialManager::_fillSLine(double sX, double sY, double eX, double eY) {
    Image* mask = ui_.projectionMaskPathLineBmp.get();
    if (!mask) return;
    const int w = mask->width(), h = mask->height();
    const auto inside = [&](int px, int py) { return px >= 0 && px < w && py >= 0 && py < h; };
    std::optional<std::pair<int, int>> s, e;
    const int fsx = static_cast<int>(std::floor(sX)), fsy = static_cast<int>(std::floor(sY));
    const int fex = static_cast<int>(std::floor(eX)), fey = static_cast<int>(std::floor(eY));
    if (inside(fsx, fsy)) s = std::pair{fsx, fsy};
    if (inside(fex, fey)) e = std::pair{fex, fey};
    if (!s || !e) {
        const double W = w - 1, H = h - 1;
        const std::array<std::array<double, 4>, 4> borders{{{0, 0, 0, H}, {0, 0, W, 0}, {W, H, 0, H}, {W, H, W, 0}}};
        for (const auto& b : borders) {
            if (s && e) break;
            const auto c = crossing(sX, sY, eX, eY, b[0], b[1], b[2], b[3]);
            if (!c) continue;
            const int cx = static_cast<int>(std::floor(c->first)), cy = static_cast<int>(std::floor(c->second));
            if (!inside(cx, cy)) continue;
            if (!s)
                s = std::pair{cx, cy};
            else
                e = std::pair{cx, cy};
        }
    }
    if (!s || !e) return;
    mask->lock();
    _fillSLinePoint(s->first, s->second, e->first, e->second);
    mask->unlock();
}

// Bresenham line, with the axes swapped when it is steep so that x is always the longer way. From
// (0,0) to (4,1) the centres are (0,0), (1,1), (2,1) and (3,1). Equal end points draw nothing.
void CustomMaterialManager::_fillSLinePoint(int x1, int y1, int x2, int y2) {
    Image* mask = ui_.projectionMaskPathLineBmp.get();
    int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    const bool steep = dx < dy;
    if (steep) {
        std::swap(x1, y1);
        std::swap(x2, y2);
        std::swap(dx, dy);
    }
    const int sx = x2 - x1 > 0 ? 1 : -1, sy = y2 - y1 > 0 ? 1 : -1;
    int x = x1, y = y1, e = 2 * dy - dx;
    while (x != x2) {
        if (e < 0) {
            e += 2 * dy;
        } else {
            y += sy;
            e += 2 * (dy - dx);
        }
        const int cx = steep ? y : x, cy = steep ? x : y;
        // Blocks of 3 by 3 leave no diagonal gaps for the area fill to slip through, and the last
        // block also covers the column of the end point.
        mask->fillRect({cx - 1, cy - 1, 3, 3}, WHITE);
        x += sx;
    }
}

// Each call lowers the threshold by one and so marks weaker edges as well; holding the button lets
// the mask grow. When the threshold falls below 0 or every pixel is marked, the mask is cleared
// and the cycle starts again.
void CustomMaterialManager::_eraseSEdge() {
    Image* mask = ui_.projectionMaskPathEdgeBmp.get();
    if (!mask || edgeDistance_.empty()) return;
    // Steps that would mark nothing on an empty mask are skipped in one go: no pixel is marked
    // above the largest edge distance.
    if (!holdsWhite(mask)) {
        // With a largest distance of 40 the threshold drops straight to 39, the first value that
        // marks a pixel. A picture without edges gets -1 and takes the restart below.
        if (edgeDistanceMax_ == 0) sobelChannelDistanceThreshold_ = -1;
        else sobelChannelDistanceThreshold_ = std::min(sobelChannelDistanceThreshold_, edgeDistanceMax_ - 1);
    }
    if (sobelChannelDistanceThreshold_ < 0) {
        sobelChannelDistanceThreshold_ = EDGE_THRESHOLD_START;
        clearMask(mask);
        return;
    }
    const bool full = _doEraseSEdge();
    --sobelChannelDistanceThreshold_;
    if (full) {
        sobelChannelDistanceThreshold_ = EDGE_THRESHOLD_START;
        clearMask(mask);
    }
}

// Adds marks and never removes any, so earlier steps remain. Returns true when no pixel is left
// unmarked, counting those from earlier calls.
bool CustomMaterialManager::_doEraseSEdge() {
    Image* mask = ui_.projectionMaskPathEdgeBmp.get();
    const int t = sobelChannelDistanceThreshold_;
    std::uint32_t* m = mask->mutablePixels();
    const std::size_t n = edgeDistance_.size();
    bool full = true;
    for (std::size_t i = 0; i < n; ++i) {
        if (edgeDistance_[i] > t) m[i] = WHITE;
        full &= m[i] != 0;
    }
    mask->markChanged();
    return full;
}
