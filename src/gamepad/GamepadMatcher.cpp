/*
 * Runs a key-matching session as a small state machine that repeated handleMatch() calls drive. A
 * request only sets matchType_ and bRequestMatch_; the next handleMatch() restarts pad input and
 * moves to the first key, and later calls store a new code, refresh the countdown tip or end the
 * session when time is up. Entry i of a mapping belongs to matchKey_v()[i], so the order of the
 * codes is part of the stored format. Both mappings are loaded on construction, and a session
 * writes its own back when it ends.
 */
#include "gamepad/GamepadMatcher.h"

#include <algorithm>
#include <exception>

#include "game/GameInfoManager.h"
#include "game/MainGame.h"
#include "gamepad/GamepadHandleUI.h"
#include "gamepad/GamepadKeyboardUI.h"
#include "gamepad/GamepadManager.h"
#include "gamepad/GamepadTouchUI.h"
#include "platform/bytes/AmfValue.h"
#include "platform/core/Clock.h"
#include "platform/text/Html.h"
#include "support/core/GameSupport.h"

namespace {

// Reads and writes go to one story whatever story is current, and the current one is put back
// on every way out.
class StoryScope {
public:
    // The old path is taken in the initializer list, before the body switches the story; read
    // later, it would be lost.
    StoryScope(GameSupport& store, const std::string& story) : store_(store), saved_(store.getCurrentStoryPath()) {
        store_.setCurrentStoryPath(story);
    }
    ~StoryScope() { store_.setCurrentStoryPath(saved_); }
    StoryScope(const StoryScope&) = delete;
    StoryScope& operator=(const StoryScope&) = delete;

private:
    GameSupport& store_;
    std::optional<std::string> saved_;
};

}  // namespace

const std::vector<int>& GamepadMatcher::matchKey_v() {
    // Built once, on the first call, so the returned reference stays valid for later callers.
    static const std::vector<int> codes = [] {
        std::vector<int> v;
        for (int slot : GamepadKeys::MATCH_ORDER) v.push_back(GamepadKeys::CODE[static_cast<std::size_t>(slot)]);
        return v;
    }();
    return codes;
}

GamepadMatcher::GamepadMatcher(GamepadManager* gamepadManager) : gamepadManager_(gamepadManager) {
    matchedCodeKeyboard_v_ = loadMapping(getKeyboardMatchPath());
    matchedCodeHandle_v_ = loadMapping(getHandleMatchPath());
}

std::vector<int> GamepadMatcher::loadMapping(const char* path) {
    MainGame* game = gamepadManager_->game();
    GameSupport* store = game ? game->gameSupport() : nullptr;
    if (!store) return {};
    std::string failure;
    try {
        // The scope sits inside the try block, so the previous story is already back before the
        // catch clause runs.
        StoryScope scope(*store, MATCH_STORY);
        const std::optional<wk::amf::Value> value = store->loadObject(path);
        // With no stored value the mapping is empty, and there is no message and nothing to set
        // aside.
        if (!value) return {};
        const wk::amf::IntVector* v = value->asIntVector();
        // A list shorter than COUNT is accepted, since a session that times out early may save
        // only the first few codes; a longer one has entries without a key.
        if (v && v->items.size() <= static_cast<std::size_t>(GamepadKeys::COUNT))
            return std::vector<int>(v->items.begin(), v->items.end());
        failure = std::string("The key match file ") + path + " holds no key list; it is not used.";
    } catch (const std::exception& e) {
        // The overlay shows HTML; the store's text may carry anything.
        failure = std::string("The key match file ") + path + " cannot be read: " + wk::escapeHtml(e.what());
    }
    // Kept aside, so that the next saved mapping does not replace it unseen.
    {
        // The first scope has ended by now, so setAside needs its own to act on the same story's
        // file.
        StoryScope scope(*store, MATCH_STORY);
        if (const std::optional<std::string> kept = store->setAside(path, {}))
            failure += " It is kept as " + wk::escapeHtml(*kept) + ".";
    }
    // The overlay is made after the pad at start-up; the manager shows the message at its first step.
    loadMessage_ += loadMessage_.empty() ? failure : "\n" + failure;
    return {};
}

void GamepadMatcher::saveMapping(const std::vector<int>& mapping, const char* path) {
    MainGame* game = gamepadManager_->game();
    GameSupport* store = game ? game->gameSupport() : nullptr;
    if (!store) return;
    StoryScope scope(*store, MATCH_STORY);
    // A failed write has been shown by the store; the mapping in memory stays in force.
    store->saveObject(wk::amf::Value::intVector(std::vector<std::int32_t>(mapping.begin(), mapping.end())), path);
}

// Every type but Handle gives the keyboard mapping, even None, so the result means something only
// while a session runs.
std::vector<int>& GamepadMatcher::mapping() {
    return matchType_ == MatchType::Handle ? matchedCodeHandle_v_ : matchedCodeKeyboard_v_;
}

void GamepadMatcher::requestKeyboardMatch() {
    // A request during a session is ignored; otherwise mapping() would switch to the other device
    // halfway through.
    if (matchType_ != MatchType::None) return;
    bRequestMatch_ = true;
    matchType_ = MatchType::Keyboard;
}

void GamepadMatcher::requestHandleMatch() {
    if (matchType_ != MatchType::None) return;
    bRequestMatch_ = true;
    matchType_ = MatchType::Handle;
}

std::string GamepadMatcher::tipText(std::int64_t msLeft) {
    // Rounds up to whole seconds: 10000 and 9001 both give 10 dots, 9000 gives 9 and 1 gives 1.
    // Negative results are cut to 0 before the cast to an unsigned size.
    const std::int64_t dots = (msLeft + 999) / 1000;
    return ">" + std::string(static_cast<std::size_t>(std::max<std::int64_t>(0, dots)), '.');
}

void GamepadMatcher::handleMatch() {
    if (matchType_ == MatchType::None) return;
    if (bRequestMatch_) {
        bRequestMatch_ = false;
        // The pad and its tips show even on a device without touch.
        gamepadManager_->stopPadInput();
        gamepadManager_->startPadInput(GamepadManager::MODE_START_TOUCHUI_FORCE_TRUE);
        // nextKey() increments first, so -1 makes it begin at index 0.
        currentMatchIndex_ = -1;
        nextKey();
        return;
    }
    // nextKey() resets matchStartTime_, so each key gets the full MATCH_TIME_LIMIT.
    const std::int64_t left = MATCH_TIME_LIMIT - (wk::Clock::runtimeMs() - matchStartTime_);
    if (left <= 0) {
        // One key's time running out ends the whole match; later keys keep their mapping.
        endMatch();
        return;
    }
    const int code = matchType_ == MatchType::Keyboard ? gamepadManager_->gamepadKeyboardUI()->getMatchCode()
                                                       : gamepadManager_->gamepadHandleUI()->getMatchCode();
    std::vector<int>& m = mapping();
    if (code != -1) {
        // A code that some entry already holds is passed over, so a session never gives one
        // control to two keys. The clock runs on meanwhile.
        if (std::find(m.begin(), m.end(), code) != m.end()) return;
        const auto pos = static_cast<std::size_t>(currentMatchIndex_);
        // An older mapping is overwritten in place and a short one grows. Earlier keys have been
        // stored by then, so push_back lands exactly at currentMatchIndex_.
        if (pos < m.size()) {
            m[pos] = code;
        } else {
            m.push_back(code);
        }
        nextKey();
        return;
    }
    gamepadManager_->gamepadTouchUI()->tipMatchBtnToKeyCode(matchKey_v()[static_cast<std::size_t>(currentMatchIndex_)],
                                                             tipText(left));
}

void GamepadMatcher::nextKey() {
    matchStartTime_ = wk::Clock::runtimeMs();
    ++currentMatchIndex_;
    // Storing the last key's code ends the session here, without waiting for the time limit.
    if (currentMatchIndex_ >= GamepadKeys::COUNT) {
        endMatch();
        return;
    }
    gamepadManager_->gamepadTouchUI()->tipMatchBtnToKeyCode(matchKey_v()[static_cast<std::size_t>(currentMatchIndex_)],
                                                             tipText(MATCH_TIME_LIMIT));
}

void GamepadMatcher::endMatch() {
    // Saving comes first because both mapping() and the path depend on matchType_, which the next
    // line resets.
    saveMapping(mapping(), matchType_ == MatchType::Handle ? getHandleMatchPath() : getKeyboardMatchPath());
    matchType_ = MatchType::None;
    currentMatchIndex_ = -1;
    gamepadManager_->gamepadTouchUI()->removeTip();
    // The restart replaces the forced touch pad of the session with pad input in its default mode.
    gamepadManager_->stopPadInput();
    gamepadManager_->startPadInput();
}

void GamepadMatcher::clearHandleMatch() {
    matchedCodeHandle_v_.clear();
    // Writing the empty list keeps the old codes from coming back at the next load.
    saveMapping(matchedCodeHandle_v_, getHandleMatchPath());
}
