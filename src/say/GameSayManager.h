#pragma once

#include "platform/core/Signal.h"
#include "say/Keyword_en.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class GameLevel;
class GameQuickWordsUI;
class GameSayUI;
class qorcore;

namespace wk {
class Group2D;
}

// This frame's words for the level. Words arrive from the say screen (OK), from the quick-word
// bar (a click) and from taps and pokes during the tick; the first two wait in a single slot for
// the next render's step, the last count at once. Also keeps the keyword language table that the
// screen and the bar translate their leading keywords with.
class GameSayManager {
public:
    using KeyTable = std::array<const char*, Keyword_en::KEY_COUNT>;

    explicit GameSayManager(GameLevel* gameLevel);
    virtual ~GameSayManager();

    GameSayManager(const GameSayManager&) = delete;
    GameSayManager& operator=(const GameSayManager&) = delete;

    GameLevel* gameLevel() const { return gameLevel_; }

    // This frame's words, or nullptr.
    const std::string* inputWords() const { return inputWords_ ? &*inputWords_ : nullptr; }
    // Makes words this frame's words at once; the next step replaces them.
    void updateInputWords(const std::string* words);

    // Publishes this frame's words; called once per render by the frame loop.
    virtual void notifyLevelRender(const qorcore&);
    // Opens the say screen with these entries (nullptr: none), with the option bar for sentences.
    void handleSayInput(const std::vector<std::string>* sentence_v, bool bSentenceThanCommand, const qorcore&);
    // Shows the entries as quick-word buttons; nullptr shows none.
    void handleQuickWords(const std::vector<std::string>* quickWords_v, const qorcore&);

    void setToNative();
    void setToEnglish();
    const std::string& language() const { return language_; }

    // The leading keyword of words ("[" at the start up to the first "]") in the other table.
    std::string translateLeadingToLocal(const std::string& words) const;
    std::string translateLeadingToEnglish(const std::string& words) const;
    // A keyword in the other table; unchanged when in neither.
    std::string toLocal(const std::string& keyword) const;
    std::string toEnglish(const std::string& keyword) const;

    GameSayUI* gameSayUI() const { return gameSayUI_.get(); }
    GameQuickWordsUI* gameQuickWordsUI() const { return gameQuickWordsUI_.get(); }
    bool bSayUIOpen() const { return bSayUIOpen_; }
    const std::string* requestInputWords() const { return requestInputWords_ ? &*requestInputWords_ : nullptr; }

    // The say screen's reactions, public so the screen and tests can drive them.
    void onSayTextChange();
    void onSayItemChosen(int index);
    void onSayOption(const std::string& label);
    void onSayOk();
    void onSayCancel();
    void onQuickWordClicked(const std::string& label);

protected:
    // Where the quick-word bar lives while the level view is on the stage.
    virtual wk::Group2D* quickWordsParent() const;

private:
    void closeSayUI(std::optional<std::string> words);
    void layoutSayUI();

    GameLevel* gameLevel_;
    std::unique_ptr<GameSayUI> gameSayUI_;
    std::unique_ptr<GameQuickWordsUI> gameQuickWordsUI_;
    const KeyTable* localLanguageKey_a_ = &Keyword_en::KEY_A;
    std::string language_ = "en";
    std::optional<std::string> inputWords_;
    std::optional<std::string> requestInputWords_;
    bool bSayUIOpen_ = false;
    std::vector<wk::ScopedConnection> connections_;
    wk::ScopedConnection resizeConnection_;
};
