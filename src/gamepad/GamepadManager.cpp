/*
 * Runs the pad input once per render. notifyLevelRender first applies start and stop requests,
 * then takes the pointer's points, then gives key matching its turn, and only when no match is
 * running and the pad is started does it sample the keys. Held and tap results last until the next
 * render, whereas lastKeyDown_ carries the previous sample over so that a release can be noticed.
 * Starting and stopping pass through to the touch, keyboard and controller sources, the matcher
 * and the menu.
 */
#include "gamepad/GamepadManager.h"

#include <cstdio>
#include <string>

#include "game/GameInfoManager.h"
#include "game/GameLevel.h"
#include "game/MainGame.h"
#include "gamepad/GamepadHandleUI.h"
#include "gamepad/GamepadKeyboardUI.h"
#include "gamepad/GamepadMatcher.h"
#include "gamepad/GamepadMenuUI.h"
#include "gamepad/GamepadPokeUI.h"
#include "gamepad/GamepadTouchUI.h"
#include "platform/device/Device.h"
#include "platform/input/InputMethod.h"
#include "platform/input/TouchInput.h"
#include "platform/stage/Stage.h"
#include "platform/text/Html.h"

GamepadManager::GamepadManager(MainGame* game) : game_(game) {
    lastKeyDown_.fill(-1);
    down_.fill(-1);
    tap_.fill(-1);
    gamepadPokeUI_ = std::make_unique<GamepadPokeUI>(game_);
    gamepadTouchUI_ = std::make_unique<GamepadTouchUI>(game_);
    gamepadKeyboardUI_ = std::make_unique<GamepadKeyboardUI>(this);
    gamepadHandleUI_ = std::make_unique<GamepadHandleUI>(this);
    // Reads the stored mappings, so it comes after both sources.
    gamepadMatcher_ = std::make_unique<GamepadMatcher>(this);
    gamepadMenuUI_ = std::make_unique<GamepadMenuUI>(game_);
    // Without this, a key held as the stage goes inactive would look like a release, and so a tap,
    // at the next sample.
    if (wk::Stage* s = stage())
        deactivateWatch_ = s->listen(wk::StageEvent::Deactivate, [this] {
            clearLastKeyDown();
            clearResults();
        });
}

GamepadManager::~GamepadManager() {
    // Sources first: they refer to the matcher and to this manager.
    gamepadHandleUI_.reset();
    gamepadKeyboardUI_.reset();
}

wk::Stage* GamepadManager::stage() const { return game_ && game_->bOnStage() ? &game_->stage() : nullptr; }

// Leaves lastKeyDown_ alone: this runs at every render, and clearing the previous sample here
// would mean no tap is ever seen.
void GamepadManager::clearResults() {
    down_.fill(-1);
    tap_.fill(-1);
    gameClickX_ = gameClickY_ = gameMoveX_ = gameMoveY_ = std::numeric_limits<double>::quiet_NaN();
    gamePokeCount_ = 0;
}

void GamepadManager::clearLastKeyDown() { lastKeyDown_.fill(-1); }

int GamepadManager::getStateGameDown(int keyCode) const {
    const int slot = GamepadKeys::slotOf(keyCode);
    return slot < 0 ? -1 : down_[static_cast<std::size_t>(slot)];
}

int GamepadManager::getStateGameTap(int keyCode) const {
    const int slot = GamepadKeys::slotOf(keyCode);
    return slot < 0 ? -1 : tap_[static_cast<std::size_t>(slot)];
}

int GamepadManager::fetchMerged(int keyCode) {
    // Each source is asked only when the ones before it answer 0, so a later source's latch waits.
    if (gamepadTouchUI_->fetchPressedState(keyCode) == 1) return 1;
    if (gamepadKeyboardUI_->fetchPressedState(keyCode) == 1) return 1;
    return gamepadHandleUI_->fetchPressedState(keyCode);
}

void GamepadManager::notifyLevelRender(const qorcore&) {
    const GameLevel* level = game_ ? game_->currentGameLevel() : nullptr;
    // The first render of a level starts the pad without a request; if it already runs,
    // startPadInput returns at once.
    if (level && level->renderCount() == 0) startPadInput();
    if (bRequestStartPadInput_) {
        bRequestStartPadInput_ = false;
        startPadInput();
    }
    // Stop is handled after start, so with both requested before one render the pad ends up
    // stopped.
    if (bRequestStopPadInput_) {
        bRequestStopPadInput_ = false;
        stopPadInput();
    }
    if (game_ && game_->gameInfoManager()) {
        // Taking the message waits until there is a gameInfoManager to show it.
        const std::string message = gamepadMatcher_->takeLoadMessage();
        if (!message.empty()) {
            std::fprintf(stderr, "wanderkite: %s\n", wk::htmlToPlainLine(message).c_str());
            game_->gameInfoManager()->setRenderDialog(message);
        }
    }

    // Comes after the start and stop handling and before the early returns below, so keys read -1
    // while matching or stopped, yet the pointer values are still fresh.
    clearResults();
    gamePokeCount_ = gamepadPokeUI_->fetchInstantPoint(LV1_notifyLevelRender, LV2_notifyLevelRender);
    gameClickX_ = LV1_notifyLevelRender.x;
    gameClickY_ = LV1_notifyLevelRender.y;
    gameMoveX_ = LV2_notifyLevelRender.x;
    gameMoveY_ = LV2_notifyLevelRender.y;

    if (gamepadMatcher_->matchType() == GamepadMatcher::MatchType::None) {
        if (gamepadKeyboardUI_->checkNeedMatch()) gamepadMatcher_->requestKeyboardMatch();
        // Asked again because the keyboard request may just have begun a match. The controller's
        // questions reset themselves when asked, so they are left for a later render.
        if (gamepadMatcher_->matchType() == GamepadMatcher::MatchType::None) {
            if (gamepadHandleUI_->checkNeedClearMatch()) gamepadMatcher_->clearHandleMatch();
            if (gamepadHandleUI_->checkNeedMatch()) gamepadMatcher_->requestHandleMatch();
        }
    }
    if (gamepadMatcher_->matchType() != GamepadMatcher::MatchType::None) {
        gamepadMatcher_->handleMatch();
        return;
    }
    if (bStopped_) return;

    for (int slot : GamepadKeys::SAMPLE_ORDER) {
        const auto k = static_cast<std::size_t>(slot);
        const int p = fetchMerged(GamepadKeys::CODE[k]);
        if (p == 1) {
            down_[k] = 1;
            tap_[k] = 0;
        } else {
            // For a key held over two renders and then let go, down reads 1, 1, -1 and tap reads
            // 0, 0, 1, then 0.
            tap_[k] = lastKeyDown_[k] == 1 ? 1 : 0;
        }
        // Stores 0 or 1 here; the -1 set by clearLastKeyDown means no earlier sample, so no tap
        // can follow from it.
        lastKeyDown_[k] = p;
    }
}

void GamepadManager::startPadInput(int modeOfStartTouchUI) {
    if (!bStopped_) return;
    bStopped_ = false;
    // The matcher starts before the keyboard and controller, whose own start copies its mappings.
    gamepadMatcher_->start();
    gamepadKeyboardUI_->start();
    gamepadHandleUI_->start();
    gamepadMenuUI_->start();
    bool showPad = false;
    switch (modeOfStartTouchUI) {
        case MODE_START_TOUCHUI_FORCE_TRUE: showPad = true; break;
        case MODE_START_TOUCHUI_FORCE_FALSE: showPad = false; break;
        // Relies on the controller source having started, since that is when it takes a device and
        // fills its table. In automatic mode the touch pad appears only on a touch device without
        // a fully mapped controller.
        default: showPad = !gamepadHandleUI_->checkFullMatched() && wk::Device::hasTouch(); break;
    }
    if (showPad) gamepadTouchUI_->start();
    if (wk::Device::hasTouch()) {
        if (wk::TouchInput* touch = wk::TouchInput::forStage(stage())) touch->setRawTouchPoints(true);
    }
    // Key presses arrive as plain keys, not as composed text.
    wk::InputMethod::setEnabled(false);
}

void GamepadManager::stopPadInput() {
    if (bStopped_) return;
    bStopped_ = true;
    gamepadTouchUI_->stop();
    gamepadKeyboardUI_->stop();
    gamepadHandleUI_->stop();
    gamepadMatcher_->stop();
    gamepadMenuUI_->stop();
    // A key still held at the stop must not count as released, and so tapped, after the next
    // start.
    clearLastKeyDown();
    clearResults();
}
