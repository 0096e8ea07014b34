#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/image/Image.h"

class CustomSetting;

// The custom material screen's state and rules: the setting the icons edit, the texture it shows,
// the source picture and its placement, the two barrier masks, the buttons' labels and places,
// the hold-to-repeat impulse machine, the key-point icons and the panel cycle. Made once per level
// and reused at every opening.
class CustomMaterialUI {
public:
    // The sixteen impulse buttons, told apart in "optImpulse" events.
    enum class ImpulseButton {
        UpMove,
        DownMove,
        LeftMove,
        RightMove,
        ZoomIn,
        ZoomOut,
        ClockwiseRotate,
        AnticlockwiseRotate,
        UpRed,
        DownRed,
        UpGreen,
        DownGreen,
        UpBlue,
        DownBlue,
        UpColor,
        DownColor,
    };

    struct Button {
        std::string label;
        bool enabled = true;
        bool visible = true;
        bool emphasized = false;
        double x = 0, y = 0, width = 0, height = 0;
    };

    // What the screen reports to the tool. Only "optImpulse" carries a button and a count.
    struct CMUIEvent {
        static constexpr const char* OPT_IMPULSE = "optImpulse";
        static constexpr const char* OPT_IMPULSEEND = "optImpulseEnd";
        static constexpr const char* FACESETTINGEND = "faceSettingEnd";
        static constexpr const char* HOLDSETTINGEND = "holdSettingEnd";
        const char* type = OPT_IMPULSE;
        std::optional<ImpulseButton> optButton;
        int optImpulseCount = 0;
    };

    // A key-point icon in texture pixels (its top-left and side).
    struct Icon {
        double x = 0, y = 0, size = 0, alpha = 1;
    };
    static constexpr std::size_t HAND_ICON = 11;  // after the eleven face icons, by key-point index

    struct Rect {
        double x = 0, y = 0, width = 0, height = 0;
    };

    CustomMaterialUI();

    std::function<void(const CMUIEvent&)> onEvent;

    // Layout on a W x H stage with button size B.
    void layout(int stageWidth, int stageHeight, double btnSize);
    double panelScale() const { return panelScale_; }
    double panelX() const { return panelX_; }
    double panelY() const { return panelY_; }
    const Rect& computeCustomingReferenceRect() const { return referenceRect_; }
    Button& impulseButton(ImpulseButton b) { return impulseButtons_[static_cast<std::size_t>(b)]; }

    // Hold-to-repeat.
    void onImpulseButtonDown(ImpulseButton b);
    void onImpulseButtonUpOut();
    void onImpulseTimer();
    std::optional<ImpulseButton> heldButton() const { return impulseEvent_.optButton; }

    // Icon layers; points in texture pixels. Return whether the press hit an icon (else it
    // passes through to the eraser surface).
    bool onFaceBmpDown(double x, double y);
    void onFaceBmpMove(double x, double y);
    void onFaceBmpUpOut();
    bool onHoldBmpDown(double x, double y);
    void onHoldBmpMove(double x, double y);
    void onHoldBmpUpOut();
    const Icon& icon(std::size_t index) const { return icons_[index]; }

    void onClickAlphaButton();
    int panelState() const { return panelState_; }  // 0 opaque, 1 half, 2 removed
    bool panelShown() const { return panelState_ != 2; }
    double panelAlpha() const { return panelState_ == 1 ? 0.5 : 1.0; }
    void onMouseClickProjectMaskModeButton();
    void onMouseClickProjectMaskSetButton();
    bool barrierLayerVisible() const { return barrierVisible_; }
    double barrierLayerAlpha() const { return barrierAlpha_; }

    CustomSetting* customSetting = nullptr;
    // The owner's own texture image: shown, never owned.
    wk::Image* projectionImg = nullptr;
    std::shared_ptr<wk::Image> projectionBmp;
    wk::ImageMatrix projectionBmpTransform;
    std::unique_ptr<wk::Image> projectionMaskPathLineBmp;
    std::unique_ptr<wk::Image> projectionMaskPathEdgeBmp;
    bool faceContainerVisible = false;
    bool holdContainerVisible = false;

    Button changeImageButton{"Picture"};
    Button okButton{"OK"};
    Button cancelButton{"Cancel"};
    Button undoButton{"Undo"};
    Button projectionMaskModeButton{"wipe"};
    Button projectionMaskSetButton{"4x"};

    Button alphaButton{""};

    bool shown = false;

private:
    void placeIcons();
    void writePoint(std::size_t index);
    void send(const char* type);
    std::optional<std::size_t> hit(const std::size_t* order, std::size_t n, double x, double y, double& gx,
                                   double& gy);
    int texW() const { return projectionImg ? projectionImg->width() : 0; }
    int texH() const { return projectionImg ? projectionImg->height() : 0; }

    std::array<Button, 16> impulseButtons_;
    std::array<Icon, 12> icons_;
    CMUIEvent impulseEvent_;
    double btnSize_ = 40;
    double panelScale_ = 1, panelX_ = 0, panelY_ = 0;
    Rect referenceRect_;
    std::optional<std::size_t> moveFaceBmp_;
    double downFaceBmpX_ = 0, downFaceBmpY_ = 0;
    bool moveHoldBmp_ = false;
    double downHoldBmpX_ = 0, downHoldBmpY_ = 0;
    int panelState_ = 0;
    bool barrierVisible_ = false;
    double barrierAlpha_ = 0.75;
    double drawprojectionMaskPathAlpha_ = 0.75;
};
