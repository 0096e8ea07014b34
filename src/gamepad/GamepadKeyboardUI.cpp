/*
 * Turns the stage's key events into per-key states that are polled once per render. Key down and
 * key up events are translated from physical code to slot through keyCode_, which setKeyCodeMatch
 * fills from the defaults and the matcher's mapping. Released keys also feed key matching through
 * getMatchCode, and a released Backspace asks for a match to begin.
 */
#include "gamepad/GamepadKeyboardUI.h"

#include "gamepad/GamepadManager.h"
#include "gamepad/GamepadMatcher.h"
#include "platform/stage/KeyCode.h"
#include "platform/stage/Stage.h"

GamepadKeyboardUI::GamepadKeyboardUI(GamepadManager* gamepadManager) : gamepadManager_(gamepadManager) {
    // Once the stage is inactive a key up may never arrive, so the states are cleared to keep keys
    // from sticking. This watch stays connected through start and stop.
    if (wk::Stage* s = gamepadManager_->stage())
        deactivateWatch_ = s->listen(wk::StageEvent::Deactivate, [this] { clearStates(); });
}

GamepadKeyboardUI::~GamepadKeyboardUI() = default;

// Touches only the key states; a captured code or a pending match request survives.
void GamepadKeyboardUI::clearStates() {
    keyDown_.fill(0);
    keyDownOnce_.fill(0);
}

void GamepadKeyboardUI::start() {
    if (wk::Stage* s = gamepadManager_->stage()) {
        // No text field keeps the keys while the pad runs.
        s->setFocus(nullptr);
        keyDownWatch_ = s->keyDown.connect([this](const wk::KeyEvent& e) { onKeyDown(e); });
        keyUpWatch_ = s->keyUp.connect([this](const wk::KeyEvent& e) { onKeyUp(e); });
    }
    setKeyCodeMatch();
}

void GamepadKeyboardUI::stop() {
    keyDownWatch_.disconnect();
    keyUpWatch_.disconnect();
    clearStates();
}

// Begins from the default letters, so a short mapping leaves the remaining keys on their own
// letters. Entries follow MATCH_ORDER: mapping[1] is for W and goes to slot 0.
void GamepadKeyboardUI::setKeyCodeMatch() {
    keyCode_ = GamepadKeys::CODE;
    const GamepadMatcher* matcher = gamepadManager_->gamepadMatcher();
    if (!matcher) return;
    const std::vector<int>& mapping = matcher->matchedCodeKeyboard_v();
    for (std::size_t i = 0; i < mapping.size() && i < GamepadKeys::MATCH_ORDER.size(); ++i)
        keyCode_[static_cast<std::size_t>(GamepadKeys::MATCH_ORDER[i])] = mapping[i];
}

int GamepadKeyboardUI::keyCode(int logicalKeyCode) const {
    const int slot = GamepadKeys::slotOf(logicalKeyCode);
    return slot < 0 ? -1 : keyCode_[static_cast<std::size_t>(slot)];
}

int GamepadKeyboardUI::slotForCode(int physicalCode) const {
    // When one code drives two keys (a match that stopped early), only the first one reacts.
    for (int slot : GamepadKeys::SAMPLE_ORDER)
        if (keyCode_[static_cast<std::size_t>(slot)] == physicalCode) return slot;
    return -1;
}

// Repeated key downs while a key is held only set the same values again.
void GamepadKeyboardUI::onKeyDown(const wk::KeyEvent& e) {
    const int slot = slotForCode(e.keyCode);
    if (slot < 0) return;
    keyDown_[static_cast<std::size_t>(slot)] = 1;
    keyDownOnce_[static_cast<std::size_t>(slot)] = 1;
}

void GamepadKeyboardUI::onKeyUp(const wk::KeyEvent& e) {
    // Handled before the lookup, so Backspace is never captured as a match code.
    if (e.keyCode == wk::KeyCode::Backspace) {
        matchCode_ = -1;
        bRequestMatch_ = true;
        return;
    }
    const int slot = slotForCode(e.keyCode);
    if (slot >= 0) keyDown_[static_cast<std::size_t>(slot)] = 0;
    // Keys outside the code table all read 0; such a key cannot be told apart, so it is never captured.
    if (e.keyCode > 0) matchCode_ = e.keyCode;
}

// A key pressed and released between two fetches has keyDown_ 0 and keyDownOnce_ 1, giving 1 and
// then 0. The latch is also cleared while the key is held, so letting go gives no extra 1.
int GamepadKeyboardUI::fetchPressedState(int keyCode) {
    const int slot = GamepadKeys::slotOf(keyCode);
    if (slot < 0) return 0;
    const auto k = static_cast<std::size_t>(slot);
    const int pressed = keyDown_[k] == 1 ? 1 : keyDownOnce_[k];
    keyDownOnce_[k] = 0;
    return pressed;
}

bool GamepadKeyboardUI::checkNeedMatch() {
    if (!bRequestMatch_) return false;
    bRequestMatch_ = false;
    // Drops a key released before the match began, which would otherwise answer its first
    // question.
    matchCode_ = -1;
    return true;
}

// Reading consumes the code, so one key release answers one question.
int GamepadKeyboardUI::getMatchCode() {
    const int code = matchCode_;
    matchCode_ = -1;
    return code;
}
