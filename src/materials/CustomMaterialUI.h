#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Signal.h"
#include "platform/display/Group2D.h"
#include "platform/display/Image2D.h"
#include "platform/display/Shape2D.h"
#include "platform/image/Image.h"
#include "platform/stage/RepeatTimer.h"
#include "platform/ui/QORButton.h"

class CustomSetting;

// The custom material screen: the texture panel (source picture, black background, the owner's
// texture, the blinking barrier masks, the eraser surface and the key-point icons) framed by 23
// buttons, the hold-to-repeat impulse machine, the icon drags and the panel cycle. Made once per
// level and reused at every opening; on the stage only while the tool is open.
class CustomMaterialUI : public wk::Group2D {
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
    // The marker pictures' file names, by icon index.
    static const std::array<const char*, 12> ICON_FILES;
    static constexpr int IMPULSE_PERIOD_MS = 40;

    struct Rect {
        double x = 0, y = 0, width = 0, height = 0;
    };

    // The bytes of a marker picture by file name; empty when there is none.
    using ArtSource = std::function<std::vector<std::uint8_t>(const std::string&)>;

    CustomMaterialUI();
    ~CustomMaterialUI() override;

    std::function<void(const CMUIEvent&)> onEvent;

    // Read at the first layout; without it (or for a picture that does not decode) an icon is a
    // transparent square that still takes the pointer.
    void setArtSource(ArtSource art) { art_ = std::move(art); }

    // Layout on a W x H stage with button size B; onResize lays out on the screen's own stage.
    void layout(int stageWidth, int stageHeight, double btnSize);
    void onResize();
    double panelScale() const { return panelScale_; }
    double panelX() const { return panelX_; }
    double panelY() const { return panelY_; }
    const Rect& computeCustomingReferenceRect() const { return referenceRect_; }
    wk::QORButton& impulseButton(ImpulseButton b) { return impulseButtons_[static_cast<std::size_t>(b)]; }

    // Hold-to-repeat.
    void onImpulseButtonDown(ImpulseButton b);
    void onImpulseButtonUpOut();
    void onImpulseTimer();
    std::optional<ImpulseButton> heldButton() const { return impulseEvent_.optButton; }
    wk::RepeatTimer& impulseTimer() { return impulseTimer_; }

    // Icon layers; points in texture pixels. Return whether the press took an icon.
    bool onFaceBmpDown(double x, double y);
    void onFaceBmpMove(double x, double y);
    void onFaceBmpUpOut();
    bool onHoldBmpDown(double x, double y);
    void onHoldBmpMove(double x, double y);
    void onHoldBmpUpOut();
    const Icon& icon(std::size_t index) const { return icons_[index]; }
    const wk::Image2D& iconNode(std::size_t index) const { return iconNodes_[index]; }

    void onClickAlphaButton();
    int panelState() const { return panelState_; }  // 0 opaque, 1 half, 2 removed
    bool panelShown() const { return panelState_ != 2; }
    double panelAlpha() const { return panelState_ == 1 ? 0.5 : 1.0; }
    void onMouseClickProjectMaskModeButton();
    void onMouseClickProjectMaskSetButton();
    bool barrierLayerVisible() const { return projectionMaskPathContainer.visible(); }
    double barrierLayerAlpha() const { return projectionMaskPathContainer.alpha(); }

    // Points the panel's picture layers at the images below; the tool calls it whenever it
    // replaces one of them.
    void refreshLayers();
    void setProjectionBmpTransform(const wk::ImageMatrix& m);
    const wk::ImageMatrix& projectionBmpTransform() const { return projectionBmpTransform_; }

    CustomSetting* customSetting = nullptr;
    // The owner's own texture image: shown, never owned.
    wk::Image* projectionImg = nullptr;
    std::shared_ptr<wk::Image> projectionBmp;
    std::unique_ptr<wk::Image> projectionMaskPathLineBmp;
    std::unique_ptr<wk::Image> projectionMaskPathEdgeBmp;

    // The panel, in texture pixels, and its layers bottom to top.
    wk::Group2D projectionContainer;
    wk::Image2D projectionBmpLayer;
    wk::Shape2D projectionBG;
    wk::Image2D projectionImgLayer;
    wk::Group2D projectionMaskPathContainer;
    wk::Image2D projectionMaskPathEdgeLayer;
    wk::Image2D projectionMaskPathLineLayer;
    wk::Shape2D projectionMask;  // the eraser surface
    wk::Group2D projectionCustomSettingFaceContainer;
    wk::Group2D projectionCustomSettingHoldContainer;

    wk::QORButton changeImageButton{"Picture"};
    wk::QORButton alphaButton{""};
    wk::QORButton undoButton{"undo"};
    wk::QORButton projectionMaskModeButton{"wipe"};
    wk::QORButton projectionMaskSetButton{"4x"};
    wk::QORButton okButton{"*"};
    wk::QORButton cancelButton{"'"};

protected:
    void setRoot(wk::DisplayRoot* root) override;

private:
    void onAddedToStage(wk::Stage& stage);
    void onRemovedFromStage(wk::Stage* stage);
    void loadIcons();
    void placeIcons();
    void showIcon(std::size_t index);
    void writePoint(std::size_t index);
    void send(const char* type);
    std::optional<std::size_t> hit(const std::size_t* order, std::size_t n, double x, double y, double& gx,
                                   double& gy);
    int texW() const { return projectionImg ? projectionImg->width() : 0; }
    int texH() const { return projectionImg ? projectionImg->height() : 0; }

    std::array<wk::QORButton, 16> impulseButtons_;
    std::array<Icon, 12> icons_;
    std::array<wk::Image2D, 12> iconNodes_;
    bool iconsLoaded_ = false;
    ArtSource art_;
    CMUIEvent impulseEvent_;
    std::array<CMUIEvent, 3> bareEvents_;
    wk::RepeatTimer impulseTimer_{IMPULSE_PERIOD_MS};
    wk::ImageMatrix projectionBmpTransform_;
    double btnSize_ = 40;
    double panelScale_ = 1, panelX_ = 0, panelY_ = 0;
    Rect referenceRect_;
    std::optional<std::size_t> moveFaceBmp_;
    double downFaceBmpX_ = 0, downFaceBmpY_ = 0;
    bool moveHoldBmp_ = false;
    double downHoldBmpX_ = 0, downHoldBmpY_ = 0;
    int panelState_ = 0;
    double drawprojectionMaskPathAlpha_ = 0.75;
    std::vector<wk::ScopedConnection> stageConnections_;
};
