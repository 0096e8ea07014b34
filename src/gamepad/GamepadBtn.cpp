/*
 * Turns touch events into a button state that can be polled. While the button is on a stage it
 * listens for touches; a press or a roll-over shows the press frame and sets a latch, and a touch
 * end, a roll-out or stage deactivation shows the release frame. The shown frame label is itself
 * the held state, and fetchPressState combines it with the latch, so whoever polls gets even a
 * very short press.
 */
#include "gamepad/GamepadBtn.h"

#include "platform/input/TouchInput.h"
#include "platform/stage/Stage.h"

namespace {

// The art is drawn 100 units across around the origin; the pad scales it to the button size.
void drawLook(wk::Graphics2D& g, GamepadBtn::Art art, bool pressed) {
    const std::uint32_t face = pressed ? 0xF0C040 : 0xFFFFFF;
    const double faceAlpha = pressed ? 0.55 : 0.25;
    switch (art) {
        case GamepadBtn::Art::Round:
            g.lineStyle(3, 0xFFFFFF, 0.6);
            g.beginFill(face, faceAlpha);
            g.drawCircle(0, 0, 48);
            g.endFill();
            g.lineStyle(2, 0xFFFFFF, pressed ? 0.9 : 0.5);
            g.drawCircle(0, 0, 30);
            break;
        case GamepadBtn::Art::Ring:
            g.lineStyle(3, 0xFFFFFF, 0.6);
            g.beginFill(face, faceAlpha);
            g.drawRoundRect(-48, -48, 96, 96, 40, 40);
            g.endFill();
            g.lineStyle(2, 0xFFFFFF, pressed ? 0.9 : 0.5);
            g.drawRoundRect(-32, -32, 64, 64, 24, 24);
            break;
        case GamepadBtn::Art::Flat:
            g.lineStyle(3, 0xFFFFFF, 0.6);
            g.beginFill(face, faceAlpha);
            g.drawRoundRect(-48, -23, 96, 46, 46, 46);
            g.endFill();
            break;
    }
}

}  // namespace

GamepadBtn::GamepadBtn(Art art) : art_(art) {
    drawLook(addFrame(FRAME_RELEASE), art, false);
    drawLook(addFrame(FRAME_PRESS), art, true);
    // The release look was added first, so a new button starts out released.
    gotoAndStop(1);
    // The button is drawn from a cached picture of its art.
    setCacheHint(true);
    addedWatch_ = addedToStage.connect([this] { onAdded(); });
    removedWatch_ = removedFromStage.connect([this] { onRemoved(); });
}

GamepadBtn::~GamepadBtn() = default;

// There is no separate held flag: changing the frame changes what the button reports.
bool GamepadBtn::_bPressed() const { return label() == FRAME_PRESS; }

void GamepadBtn::_playPressFrame() {
    if (!_bPressed()) showLabel(FRAME_PRESS);
}

void GamepadBtn::_playReleaseFrame() {
    if (label() != FRAME_RELEASE) showLabel(FRAME_RELEASE);
}

void GamepadBtn::forceTouchEnd() { release(); }

// If a touch begins and ends between two calls, the frame is already back at release but the latch
// is set, so the first call returns true and the next false. While the button is held, each call
// returns true.
bool GamepadBtn::fetchPressState() {
    const bool pressed = bPressedOnce_ || _bPressed();
    bPressedOnce_ = false;
    return pressed;
}

// A touch counts when its target lies within this clip; an event without a target never does.
bool GamepadBtn::isMine(const wk::TouchEvent& e) const { return e.target && contains(*e.target); }

// Leaves bPressedOnce_ alone, so a press that has ended can still be fetched.
void GamepadBtn::release() {
    touchIDValid_ = false;
    _playReleaseFrame();
}

void GamepadBtn::onAdded() {
    // Old connections go first, so being added again cannot handle one touch twice.
    stageWatch_.clear();
    wk::Stage* s = stage();
    if (!s) return;
    if (wk::TouchInput* touch = wk::TouchInput::forStage(s)) {
        stageWatch_.emplace_back(touch->touchBeginSignal.connect([this](const wk::TouchEvent& e) { onTouchPress(e); }));
        // Rolling onto the button counts as a press, so a finger can slide from one button to the
        // next without lifting.
        stageWatch_.emplace_back(touch->touchRollOver.connect([this](const wk::TouchEvent& e) { onTouchPress(e); }));
        stageWatch_.emplace_back(touch->touchRollOut.connect([this](const wk::TouchEvent& e) { onTouchRollOut(e); }));
        stageWatch_.emplace_back(touch->touchEndSignal.connect([this](const wk::TouchEvent& e) { onTouchEnd(e); }));
    }
    stageWatch_.emplace_back(s->listen(wk::StageEvent::Deactivate, [this] { release(); }));
}

void GamepadBtn::onRemoved() {
    stageWatch_.clear();
    _playReleaseFrame();
}

void GamepadBtn::onTouchPress(const wk::TouchEvent& e) {
    if (!isMine(e)) return;
    touchID_ = e.touchPointID;
    touchIDValid_ = true;
    _playPressFrame();
    bPressedOnce_ = true;
}

void GamepadBtn::onTouchEnd(const wk::TouchEvent& e) {
    // The second test catches the touch that pressed this button but ended somewhere else.
    if (isMine(e) || (touchIDValid_ && touchID_ == e.touchPointID)) release();
}

void GamepadBtn::onTouchRollOut(const wk::TouchEvent& e) {
    if (isMine(e)) release();
}
