#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "materials/CustomMaterialUI.h"
#include "materials/CustomSetting.h"
#include "platform/image/Image.h"

class CustomMaterialHost;
class IUserCustomMatOwner;

// The level's custom material tool: lays a picture over an owner's texture, places and recolours
// it with held buttons, erases parts of it with brushes or floods, and on accept or cancel hands
// the result back to the owner. It keeps no pointer to the owner: every call looks it up by name,
// and an owner that is gone closes the tool without telling anybody.
class CustomMaterialManager {
public:
    static constexpr int MIN_TIME_COUNT = 12;
    static constexpr double IMPULSE_MS = 40.0;
    static constexpr double LOADIMAGE_MOVE_SPEED = 0.01;
    static constexpr double LOADIMAGE_MOVE_ACC = 0.001;
    static constexpr double LOADIMAGE_SCALE_SPEED = 0.0001;
    static constexpr double LOADIMAGE_SCALE_ACC = 0.00001;
    static constexpr double LOADIMAGE_RADIANS_SPEED = 0.00008726646259971647;
    static constexpr double LOADIMAGE_RADIANS_ACC = 0.000008726646259971648;
    static constexpr double COLOR_OFFSET_RATE = 0.025;
    static constexpr int EDGE_THRESHOLD_START = 127;

    explicit CustomMaterialManager(CustomMaterialHost* host, double eraseSize = 4.0);
    ~CustomMaterialManager();

    CustomMaterialManager(const CustomMaterialManager&) = delete;
    CustomMaterialManager& operator=(const CustomMaterialManager&) = delete;

    void handleUserCustomMaterial(IUserCustomMatOwner* ucmo);
    // The tool keeps the image as its source picture; an answer with the tool closed is dropped.
    void notifyLocalImageComplete(std::shared_ptr<wk::Image> bmd);
    // The level stops being current: closes as Cancel does, while the owner still lives.
    void notifyLevelLeaving();

    bool isOpen() const { return currentRequestUCMOwnerName_.has_value(); }
    CustomMaterialUI& customMaterialUI() { return ui_; }
    const CustomMaterialUI::Rect& computeCustomingReferenceRect() const { return ui_.computeCustomingReferenceRect(); }
    const wk::ImageMatrix& loadImageMatrix() const { return loadImageMatrix_; }
    const wk::ColourTransform& loadImageColorTransform() const { return loadImageColorTransform_; }
    int backUpCurrentPoint() const { return backUpCurrentPoint_; }
    int sobelChannelDistanceThreshold() const { return sobelChannelDistanceThreshold_; }
    const wk::Image* sobelH() const { return sobelH_.get(); }
    const wk::Image* sobelV() const { return sobelV_.get(); }

    // Screen events.
    void onOptImpulse(CustomMaterialUI::ImpulseButton button, int optImpulseCount);
    void onOptImpulseEnd();
    void onFaceSettingEnd();
    void onHoldSettingEnd();
    void onResize();
    void onClickChangeImageButton();
    void onClickOkButton();
    void onClickCancelButton();
    void onMouseClickUndoButton();

    // The eraser surface's pointer events, in texture pixels.
    void onMaskPress(double x, double y);
    void onMaskEnter(double x, double y, bool buttonDown);
    void onMaskMove(double x, double y, bool buttonDown);
    void onMaskRelease(double x, double y);
    void onMaskLeave(double x, double y, bool buttonDown);

    // The brush image of size n (1..4), made on first use.
    const wk::Image& getProj_n_n_PixelDeltaAlpha_bmd(int n);

private:
    IUserCustomMatOwner* owner();
    wk::Image* texture() const { return ui_.projectionImg; }
    void applyImageChange();
    void applyImageChangeEnd();
    void dealRequestCustomTexture();
    void endCustomMaterial();
    void listenWhileOpen();
    void cancelAndClose(IUserCustomMatOwner& o);
    void _backupCustomTexture();
    void computeEdgeImages();

    void _beginErase(double x, double y);
    void _erase(double x, double y);
    void _endErase(double x, double y);
    void _erase1234(double x, double y);
    void _eraseSArea(double x, double y);
    void _eraseSAreaByPointInLE();
    void _eraseSLine(double x, double y, bool bEndLine);
    void _fillSLine(double sX, double sY, double eX, double eY);
    void _fillSLinePoint(int x1, int y1, int x2, int y2);
    void _eraseSEdge();
    bool _doEraseSEdge();  // returns whether every pixel is now marked
    int brushSize() const;  // n from the set button, 0 when it names no brush
    wk::Image& getProj_n_n_PixelDeltaAlphaTemp_bmd(int n);
    std::unique_ptr<wk::Image> buildProj_n_nPixelDeltaAlphaTemp_bmd_(int n) const;

    CustomMaterialHost* host_;
    double eraseSize_;
    CustomMaterialUI ui_;
    std::optional<std::string> currentRequestUCMOwnerName_;
    CustomSetting backUpCustomSetting_;
    wk::ImageMatrix loadImageMatrix_;
    wk::ColourTransform loadImageColorTransform_;
    std::unique_ptr<wk::Image> init_;
    std::unique_ptr<wk::Image> apply_;
    std::unique_ptr<wk::Image> process1_;
    std::unique_ptr<wk::Image> process2_;
    int backUpCurrentPoint_ = 0;
    bool requestInvalidateCustomTexture_ = false;
    std::unique_ptr<wk::Image> sobelH_;
    std::unique_ptr<wk::Image> sobelV_;
    // Per pixel, the largest distance of any edge-image channel from the flat middle: the pixel
    // is an edge at threshold t when it exceeds t. Made at every commit with the edge images.
    std::vector<std::uint8_t> edgeDistance_;
    int edgeDistanceMax_ = 0;
    int sobelChannelDistanceThreshold_ = EDGE_THRESHOLD_START;
    double beginEraseTime_ = 0.0;
    bool lineHasPoint_ = false;
    double lineX_ = 0.0, lineY_ = 0.0;
    std::vector<int> stackX_, stackY_;
    std::vector<std::uint8_t> visited_;
    std::array<std::unique_ptr<wk::Image>, 4> brushes_;
    std::array<std::unique_ptr<wk::Image>, 4> scratches_;
    // The buttons' clicks and the eraser surface's pointer events, while open.
    std::vector<wk::ScopedConnection> openConnections_;
};
