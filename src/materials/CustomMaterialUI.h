#pragma once

#include <memory>
#include <string>

#include "platform/image/Image.h"

class CustomSetting;

// The custom material screen's state as the tool drives it: the setting the icons edit, the
// texture it shows, the source picture and its placement, the two barrier masks, and the buttons'
// labels, enabled and shown flags. Made once per level and reused at every opening.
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
    };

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

    bool shown = false;
};
