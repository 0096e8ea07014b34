#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gamepad/GamepadKeys.h"

class GamepadManager;

// Key matching: walks the twelve logical keys in match order, shows a countdown tip above each
// key's button and takes the next released key (or controller control) as that key's code. One
// mapping per device kind, each kept in its own file of the "default" story.
class GamepadMatcher {
public:
    enum class MatchType { None, Keyboard, Handle };

    static constexpr const char* MATCH_KEYBOARD_REQUESTED = "matchKeyboardRequested";
    static constexpr const char* MATCH_HANDLE_REQUESTED = "matchHandleRequested";
    static constexpr int MATCH_TIME_LIMIT = 10000;
    static constexpr const char* MATCH_STORY = "default";

    explicit GamepadMatcher(GamepadManager* gamepadManager);

    void requestKeyboardMatch();
    void requestHandleMatch();
    void handleMatch();
    void clearHandleMatch();
    void start() {}
    void stop() {}

    static const char* getKeyboardMatchPath() { return "keyboardmatch.dat"; }
    static const char* getHandleMatchPath() { return "handlematch.dat"; }
    // The key codes of the match order.
    static const std::vector<int>& matchKey_v();

    MatchType matchType() const { return matchType_; }
    bool bRequestMatch() const { return bRequestMatch_; }
    int currentMatchIndex() const { return currentMatchIndex_; }
    std::int64_t matchStartTime() const { return matchStartTime_; }
    const std::vector<int>& matchedCodeKeyboard_v() const { return matchedCodeKeyboard_v_; }
    const std::vector<int>& matchedCodeHandle_v() const { return matchedCodeHandle_v_; }

    // What went wrong while reading the stored mappings ("" when nothing); taking it clears it.
    std::string takeLoadMessage() { return std::exchange(loadMessage_, {}); }

    // The tip for a time left: ">" and one "." per started second.
    static std::string tipText(std::int64_t msLeft);

private:
    std::vector<int> loadMapping(const char* path);
    void saveMapping(const std::vector<int>& mapping, const char* path);
    void nextKey();
    void endMatch();
    std::vector<int>& mapping();

    GamepadManager* gamepadManager_;
    MatchType matchType_ = MatchType::None;
    bool bRequestMatch_ = false;
    std::int64_t matchStartTime_ = -1;
    int currentMatchIndex_ = -1;
    std::vector<int> matchedCodeKeyboard_v_;
    std::vector<int> matchedCodeHandle_v_;
    std::string loadMessage_;
};
