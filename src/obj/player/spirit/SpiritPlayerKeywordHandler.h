#pragma once

#include <string>

class SpiritPlayer;

// The level-wide commands: level switching and replay, pause and time stop, the screens, the
// focus roles, renaming the attention target, the camera speeds and the keyword language. Only
// the first keyword of its table that the words hold acts.
class SpiritPlayerKeywordHandler {
public:
    explicit SpiritPlayerKeywordHandler(SpiritPlayer* spiritPlayer) : spiritPlayer_(spiritPlayer) {}

    SpiritPlayerKeywordHandler(const SpiritPlayerKeywordHandler&) = delete;
    SpiritPlayerKeywordHandler& operator=(const SpiritPlayerKeywordHandler&) = delete;

    // True when a keyword was found (false also after "[test]").
    bool handleKeyword(const std::string& words);

    SpiritPlayer* spiritPlayer() const { return spiritPlayer_; }

private:
    // Role rows: the named focusable object, else the first role target that is set.
    bool handleRole(const std::string& words, void (SpiritPlayer::*request)(const std::string&),
                    const std::string& first, const std::string& second, const std::string& third);

    SpiritPlayer* spiritPlayer_;
};
