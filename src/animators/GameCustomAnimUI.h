#pragma once

#include "animators/GameCustomAnimTimeline.h"
#include "platform/core/Signal.h"
#include "platform/display/Group2D.h"
#include "platform/display/Image2D.h"
#include "platform/display/Shape2D.h"
#include "platform/display/TextBlock.h"
#include "platform/text/TextFormat.h"
#include "platform/ui/ButtonTextField.h"
#include "platform/ui/ListControl.h"
#include "platform/ui/QORButton.h"
#include "platform/ui/TextInputControl.h"

// The custom animation editor's full-screen overlay: the clip list down the left edge, the frame
// list down the right, the progress bar across the top between Cancel and OK, and the mode, copy,
// miror, cut and paste buttons along the bottom. The editor wires and fills the controls; the
// screen lays them out from the button size and fades its edit container.
class GameCustomAnimUI : public wk::Group2D {
public:
    static constexpr const char* SHOW = GameCustomAnimTimeline::SHOW;
    static constexpr const char* SHOW_PLAY = GameCustomAnimTimeline::SHOW_PLAY;
    static constexpr const char* SHOW_STOP = GameCustomAnimTimeline::SHOW_STOP;
    static constexpr const char* STEP = GameCustomAnimTimeline::STEP;
    static constexpr const char* STEP_BACKWARD = "<_";
    static constexpr const char* STEP_FORWARD = "_>";
    static constexpr const char* SPACE = GameCustomAnimTimeline::SPACE;
    static constexpr const char* SPACE_MORE = "+>";
    static constexpr const char* SPACE_LESS = "<-";
    static constexpr const char* SHIFT = GameCustomAnimTimeline::SHIFT;
    static constexpr const char* SHIFT_FORWARD = "[>";
    static constexpr const char* SHIFT_BACKWARD = "<]";
    static constexpr const char* SCALE = GameCustomAnimTimeline::SCALE;
    static constexpr const char* SCALE_LONG = "<+>";
    static constexpr const char* SCALE_SHORT = ">-<";
    static constexpr const char* SAMPLE = GameCustomAnimTimeline::SAMPLE;
    static constexpr const char* SAMPLE_FULL = ".+.";
    static constexpr const char* SAMPLE_LESS = ".-.";
    // The progress bar's own drawing space: 4 pixels per frame over a 125-frame window.
    static constexpr double BAR_WIDTH = 500;
    static constexpr double BAR_HEIGHT = 40;

    GameCustomAnimUI();
    ~GameCustomAnimUI() override;

    void onResize();
    void onClickAlphaButton();
    bool bEditContainerShown() const { return getChildIndex(editContainer) >= 0; }

    wk::Group2D editContainer;
    wk::ListControl frameList;
    wk::QORButton addFrameBtn{"+"};
    wk::QORButton delFrameBtn{"-"};
    wk::ListControl animList;
    wk::QORButton addAnimBtn{"+"};
    wk::QORButton delAnimBtn{"-"};
    wk::TextInputControl animNameTextInput;
    wk::QORButton okBtn{"*"};
    wk::QORButton cancelBtn{"'"};
    wk::Group2D progressBar;
    wk::Shape2D progressBarBackground;
    wk::Shape2D progressBarFrame;
    wk::Shape2D progressBarPointer;
    wk::Shape2D progressBarTimeLine;
    wk::Shape2D progressBarMover;
    wk::TextBlock progressBarCurrentTime_MS;
    wk::TextBlock progressBarCurrentTime_F;
    wk::ButtonTextField progressStartTime;
    wk::ButtonTextField progressEndTime;
    wk::QORButton alphaButton{""};
    wk::QORButton editModeBtn{SHOW};
    wk::QORButton editLeftBtn{"1.0"};
    wk::QORButton editRightBtn{SHOW_PLAY};
    wk::Group2D frameBmpContainer;
    wk::Image2D frameBmp;
    wk::QORButton copyFrameBtn{"copy"};
    wk::QORButton pasteFrameBtn{"paste"};
    wk::QORButton cutFrameBtn{"cut"};
    wk::QORButton mirorFrameBtn{"miror"};

    wk::TextFormat timeTextFormat1;
    wk::TextFormat timeTextFormat2;
    wk::TextFormat timeTextFormat3;

protected:
    void setRoot(wk::DisplayRoot* root) override;

private:
    // The largest size below start at which sample fits width × height.
    double fitTextSize(wk::TextFormat& format, int start, const std::string& sample, double width, double height);
    void drawProgressBar();

    wk::TextBlock timeTextField;
    wk::ScopedConnection resizeConnection_;
    wk::ScopedConnection alphaConnection_;
};
