#pragma once

#include <memory>
#include <vector>

#include "platform/core/Signal.h"
#include "platform/display/FrameClip.h"

namespace wk {
struct TouchEvent;
}

// One touch button of the pad: a two-look clip ("Frame_Release" first, then "Frame_Press",
// centred on its origin) that follows touch points. A press shorter than one render is still
// reported once through the pressed-once latch. GamepadBtn, GamepadBtn2 and GamepadBtn3 behave
// the same and differ only in their art.
class GamepadBtn : public wk::FrameClip {
public:
    enum class Art {
        Round,  // GamepadBtn: the direction and look keys
        Ring,   // GamepadBtn2: the C and N keys
        Flat,   // GamepadBtn3: the R and U keys, twice as wide as high
    };

    static constexpr const char* FRAME_PRESS = "Frame_Press";
    static constexpr const char* FRAME_RELEASE = "Frame_Release";

    explicit GamepadBtn(Art art = Art::Round);
    // The three button clips of the pad.
    static std::unique_ptr<GamepadBtn> makeGamepadBtn() { return std::make_unique<GamepadBtn>(Art::Round); }
    static std::unique_ptr<GamepadBtn> makeGamepadBtn2() { return std::make_unique<GamepadBtn>(Art::Ring); }
    static std::unique_ptr<GamepadBtn> makeGamepadBtn3() { return std::make_unique<GamepadBtn>(Art::Flat); }
    ~GamepadBtn() override;

    Art art() const { return art_; }

    // Releases the button as a touch end would (the native side saw a touch end we did not).
    void forceTouchEnd();
    // True when the latch is set or the button is pressed now; clears the latch.
    bool fetchPressState();

    bool _bPressed() const;
    void _playPressFrame();
    void _playReleaseFrame();

    int touchID() const { return touchID_; }
    bool touchIDValid() const { return touchIDValid_; }
    bool bPressedOnce() const { return bPressedOnce_; }

private:
    void onAdded();
    void onRemoved();
    void onTouchPress(const wk::TouchEvent& e);
    void onTouchEnd(const wk::TouchEvent& e);
    void onTouchRollOut(const wk::TouchEvent& e);
    void release();
    bool isMine(const wk::TouchEvent& e) const;

    Art art_;
    int touchID_ = 0;
    bool touchIDValid_ = false;
    bool bPressedOnce_ = false;
    wk::ScopedConnection addedWatch_;
    wk::ScopedConnection removedWatch_;
    std::vector<wk::ScopedConnection> stageWatch_;
};
