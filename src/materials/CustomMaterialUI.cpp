#include "materials/CustomMaterialUI.h"

#include "materials/CustomSetting.h"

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
    default: return std::nullopt;
    }
}

}  // namespace

CustomMaterialUI::CustomMaterialUI() {
    static constexpr const char* labels[16] = {"#", "$", "\"", "!", "@", "?", "%", "&",
                                               "+R", "-R", "+G", "-G", "+B", "-B", "+rgb", "-rgb"};
    for (std::size_t i = 0; i < impulseButtons_.size(); ++i) impulseButtons_[i].label = labels[i];
    changeImageButton.emphasized = true;
}

void CustomMaterialUI::layout(int stageWidth, int stageHeight, double btnSize) {
    const double B = btnSize, W = stageWidth, H = stageHeight;
    btnSize_ = B;
    const auto place = [B](Button& b, double x, double y, double width = 0) {
        b.x = x, b.y = y, b.width = width > 0 ? width : B, b.height = B;
    };
    const double bottom = H - B - 4, m = (H - B) / 2;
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
    const double R = h > 0 ? h * (w / h > 1 ? w / h : 1) : 1;
    panelX_ = 2 * B + 4, panelY_ = B;
    panelScale_ = P / R;
    referenceRect_ = {P + 3 * B + 4, B, W - P - 3 * B - 16, P};
    placeIcons();
}

void CustomMaterialUI::placeIcons() {
    if (!customSetting) return;
    const double size = btnSize_ / panelScale_, w = texW(), h = texH();
    for (std::size_t i = 0; i < icons_.size(); ++i) {
        const CustomPoint& p = i == HAND_ICON ? customSetting->holdPoint() : customSetting->faceKeyPoint(i);
        icons_[i].size = size;
        icons_[i].x = p.x * w - size / 2;
        icons_[i].y = p.y * h - size / 2;
    }
}

void CustomMaterialUI::writePoint(std::size_t i) {
    CustomPoint& p = i == HAND_ICON ? customSetting->holdPoint() : customSetting->faceKeyPoint(i);
    p.x = (icons_[i].x + icons_[i].size / 2) / texW();
    p.y = (icons_[i].y + icons_[i].size / 2) / texH();
}

void CustomMaterialUI::send(const char* type) {
    if (!onEvent) return;
    if (type == CMUIEvent::OPT_IMPULSE) {
        onEvent(impulseEvent_);
        return;
    }
    CMUIEvent bare;
    bare.type = type;
    onEvent(bare);
}

void CustomMaterialUI::onImpulseButtonDown(ImpulseButton b) {
    if (impulseEvent_.optButton && *impulseEvent_.optButton != b) impulseButton(*impulseEvent_.optButton).emphasized = false;
    impulseEvent_.optButton = b;
    impulseButton(b).emphasized = true;
    impulseEvent_.optImpulseCount = 0;
}

void CustomMaterialUI::onImpulseButtonUpOut() {
    if (!impulseEvent_.optButton) return;
    impulseButton(*impulseEvent_.optButton).emphasized = false;
    impulseEvent_.optButton.reset();
    impulseEvent_.optImpulseCount = 0;
    send(CMUIEvent::OPT_IMPULSEEND);
}

void CustomMaterialUI::onImpulseTimer() {
    if (impulseEvent_.optButton) {
        ++impulseEvent_.optImpulseCount;
        send(CMUIEvent::OPT_IMPULSE);
    }
    if (customSetting && customSetting->bSupportAlpha) barrierVisible_ = false;
    if (projectionMaskModeButton.label == "clip") {
        barrierVisible_ = true;
        barrierAlpha_ = drawprojectionMaskPathAlpha_;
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
        if (d2 < best) {
            best = d2;
            found = order[k];
            gx = ic.x - x, gy = ic.y - y;
        }
    }
    return found;
}

bool CustomMaterialUI::onFaceBmpDown(double x, double y) {
    if (!faceContainerVisible || !panelShown() || !customSetting) return false;
    if (!moveFaceBmp_) moveFaceBmp_ = hit(FACE_ORDER, std::size(FACE_ORDER), x, y, downFaceBmpX_, downFaceBmpY_);
    if (!moveFaceBmp_) return false;
    icons_[*moveFaceBmp_].alpha = 0.5;
    return true;
}

void CustomMaterialUI::onFaceBmpMove(double x, double y) {
    if (!moveFaceBmp_ || !customSetting) return;
    const std::size_t i = *moveFaceBmp_;
    Icon& ic = icons_[i];
    ic.y = y + downFaceBmpY_;
    if (i == FK::CHIN) {
        for (const std::size_t follower : {std::size_t{FK::NOSE}, std::size_t{FK::MOUTH}}) {
            icons_[follower].x = ic.x + ic.size / 2 - icons_[follower].size / 2;
            customSetting->faceKeyPoint(follower).x = (icons_[follower].x + icons_[follower].size / 2) / texW();
        }
        customSetting->faceKeyPoint(FK::CHIN).y = (ic.y + ic.size / 2) / texH();
        return;
    }
    ic.x = x + downFaceBmpX_;
    writePoint(i);
    if (const auto twin = leftTwin(i)) {
        icons_[*twin].x = texW() - ic.x - ic.size;
        icons_[*twin].y = ic.y;
        writePoint(*twin);
    }
}

void CustomMaterialUI::onFaceBmpUpOut() {
    if (!moveFaceBmp_) return;
    icons_[*moveFaceBmp_].alpha = 1;
    moveFaceBmp_.reset();
    send(CMUIEvent::FACESETTINGEND);
}

bool CustomMaterialUI::onHoldBmpDown(double x, double y) {
    if (!holdContainerVisible || !panelShown() || !customSetting) return false;
    if (!moveHoldBmp_) moveHoldBmp_ = hit(HAND_ORDER, 1, x, y, downHoldBmpX_, downHoldBmpY_).has_value();
    if (!moveHoldBmp_) return false;
    icons_[HAND_ICON].alpha = 0.5;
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
    moveHoldBmp_ = false;
    send(CMUIEvent::HOLDSETTINGEND);
}

void CustomMaterialUI::onClickAlphaButton() { panelState_ = (panelState_ + 1) % 3; }

void CustomMaterialUI::onMouseClickProjectMaskModeButton() {
    std::string& mode = projectionMaskModeButton.label;
    if (mode == "wipe") {
        mode = "clip";
        projectionMaskSetButton.label = "line";
    } else if (mode == "clip") {
        mode = "wipe";
        projectionMaskSetButton.label = "4x";
    }
}

void CustomMaterialUI::onMouseClickProjectMaskSetButton() {
    std::string& set = projectionMaskSetButton.label;
    static constexpr const char* cycle[][2] = {{"4x", "3x"}, {"3x", "2x"}, {"2x", "1x"},
                                               {"1x", "4x"}, {"line", "edge"}, {"edge", "line"}};
    for (const auto& [from, to] : cycle)
        if (set == from) {
            set = to;
            return;
        }
}
