/*
 * Carries words from the player to the level, one render at a time. The say screen's OK and a
 * quick-word click both write requestInputWords_, where the later one wins, and notifyLevelRender
 * moves that slot into inputWords_. handleSayInput shows the screen, stops pad input and blocks
 * the level; closeSayUI reverses all three, so the two must stay paired. Keywords go through
 * toLocal on their way to the screen or bar, and through toEnglish on the way back.
 */
#include "say/GameSayManager.h"

#include "game/GameLevel.h"
#include "game/MainGame.h"
#include "gamepad/GamepadManager.h"
#include "gamepad/GamepadMenuUI.h"
#include "platform/input/InputMethod.h"
#include "platform/stage/Stage.h"
#include "platform/text/Format.h"
#include "say/GameQuickWordsUI.h"
#include "say/GameSayUI.h"
#include "say/Keyword.h"

#include <algorithm>
#include <cctype>

namespace {

// The lowest speed option "{rate-}" goes to; slower speeds break the speech banner.
constexpr double kMinRate = 0.1;

std::string lowerCase(std::string s) {
    // tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes,
    // hence the cast to unsigned char.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

void eraseFirst(std::string& text, const std::string& part) {
    const std::size_t at = text.find(part);
    if (at != std::string::npos) text.erase(at, part.size());
}

}  // namespace

GameSayManager::GameSayManager(GameLevel* gameLevel)
    : gameLevel_(gameLevel),
      gameSayUI_(std::make_unique<GameSayUI>()),
      gameQuickWordsUI_(std::make_unique<GameQuickWordsUI>()) {
    GameSayUI& ui = *gameSayUI_;
    connections_.emplace_back(ui.okClicked.connect([this] { onSayOk(); }));
    connections_.emplace_back(ui.cancelClicked.connect([this] { onSayCancel(); }));
    connections_.emplace_back(ui.itemChosen.connect([this](int index) { onSayItemChosen(index); }));
    connections_.emplace_back(ui.optionClicked.connect([this](const std::string& label) { onSayOption(label); }));
    connections_.emplace_back(ui.sayTextInput.changed.connect([this] { onSayTextChange(); }));
    connections_.emplace_back(
        gameQuickWordsUI_->wordClicked.connect([this](const std::string& label) { onQuickWordClicked(label); }));
    // Reached from GameSayUI::setRoot once the screen is on a stage. The layout waits until here
    // because the stage size cannot be read before that.
    connections_.emplace_back(ui.shown.connect([this] {
        if (wk::Stage* s = gameSayUI_->stage()) {
            wk::InputMethod::setEnabled(true);
            gameSayUI_->sayTextInput.focus();
            layoutSayUI();
            resizeConnection_ = s->listen(wk::StageEvent::Resize, [this] { layoutSayUI(); });
        }
    }));
    connections_.emplace_back(ui.hidden.connect([this] {
        resizeConnection_.disconnect();
        wk::InputMethod::setEnabled(false);
        if (gameLevel_ && gameLevel_->game() && gameLevel_->game()->bOnStage()) gameLevel_->game()->stage().setFocus(nullptr);
    }));
    if (gameLevel_) {
        // Leaving the stage empties the bar, so after coming back it has no buttons until the next
        // handleQuickWords.
        connections_.emplace_back(gameLevel_->addedToStage.connect([this] {
            if (wk::Group2D* parent = quickWordsParent()) {
                parent->addChild(*gameQuickWordsUI_);
                gameQuickWordsUI_->onResize();
            }
        }));
        connections_.emplace_back(gameLevel_->removedFromStage.connect([this] {
            if (wk::Group2D* parent = gameQuickWordsUI_->parent()) parent->removeChild(*gameQuickWordsUI_);
        }));
    }
    setToNative();
}

GameSayManager::~GameSayManager() {
    // The handlers go first: taking the say screen off a stage sends hidden, and its handler would
    // otherwise run during teardown and reach into gameLevel_.
    connections_.clear();
    resizeConnection_.disconnect();
    if (wk::Group2D* parent = gameSayUI_->parent()) parent->removeChild(*gameSayUI_);
    if (wk::Group2D* parent = gameQuickWordsUI_->parent()) parent->removeChild(*gameQuickWordsUI_);
}

wk::Group2D* GameSayManager::quickWordsParent() const {
    if (!gameLevel_ || !gameLevel_->game()) return nullptr;
    const GamepadManager* pad = gameLevel_->game()->gamepadManager();
    if (pad && pad->gamepadMenuUI()) return pad->gamepadMenuUI();
    return gameLevel_->game();
}

void GameSayManager::updateInputWords(const std::string* words) {
    // The copy is complete before the old value is replaced, so words may point at the string
    // inputWords() returned.
    inputWords_ = words ? std::optional<std::string>(*words) : std::nullopt;
}

void GameSayManager::notifyLevelRender(const qorcore&) {
    // Words last for one render. Pointers from inputWords() point into this optional, so they must
    // not be kept past this call.
    inputWords_.reset();
    if (requestInputWords_) {
        inputWords_ = std::move(requestInputWords_);
        // A moved-from optional still counts as filled; without this reset a leftover string would
        // be published at the next render too.
        requestInputWords_.reset();
    }
}

void GameSayManager::setToNative() {
    localLanguageKey_a_ = &Keyword_en::KEY_A;
    language_ = "en";
}

void GameSayManager::setToEnglish() {
    localLanguageKey_a_ = &Keyword_en::KEY_A;
    language_ = "en";
}

std::string GameSayManager::toLocal(const std::string& keyword) const {
    // The position found in one table is used to read the other, so a keyword must stand at the
    // same index in both.
    const int i = Keyword_en::indexOf(Keyword_en::KEY_A, keyword);
    return i < 0 ? keyword : std::string((*localLanguageKey_a_)[static_cast<std::size_t>(i)]);
}

std::string GameSayManager::toEnglish(const std::string& keyword) const {
    const int i = Keyword_en::indexOf(*localLanguageKey_a_, keyword);
    return i < 0 ? keyword : std::string(Keyword_en::KEY_A[static_cast<std::size_t>(i)]);
}

std::string GameSayManager::translateLeadingToLocal(const std::string& words) const {
    // In "[run]{auto-cycle}" the "]" is at 4, so "[run]" is translated and "{auto-cycle}" is
    // appended as it stands. Words that do not start with "[" come back unchanged.
    const std::size_t close = words.find(']');
    if (words.empty() || words[0] != '[' || close == std::string::npos) return words;
    return toLocal(words.substr(0, close + 1)) + words.substr(close + 1);
}

std::string GameSayManager::translateLeadingToEnglish(const std::string& words) const {
    const std::size_t close = words.find(']');
    if (words.empty() || words[0] != '[' || close == std::string::npos) return words;
    return toEnglish(words.substr(0, close + 1)) + words.substr(close + 1);
}

void GameSayManager::handleSayInput(const std::vector<std::string>* sentence_v, bool bSentenceThanCommand,
                                    const qorcore&) {
    GameSayUI& ui = *gameSayUI_;
    ui.tipList.removeAll();
    if (sentence_v)
        for (const std::string& entry : *sentence_v) ui.tipList.addItem({translateLeadingToLocal(entry), {}});
    // A single entry is selected and copied into the input, ready for OK. With none or several,
    // the input keeps the text it already had.
    if (ui.tipList.length() == 1) {
        ui.tipList.select(0);
        ui.sayTextInput.setText(ui.tipList.itemAt(0)->label);
    }
    ui.setOptionBarShown(bSentenceThanCommand);
    // Set even when there is no game to show the screen in, so onSayOk and onSayCancel still take
    // effect.
    bSayUIOpen_ = true;
    if (!gameLevel_ || !gameLevel_->game()) return;
    MainGame& game = *gameLevel_->game();
    game.addChild(ui);
    if (game.gamepadManager()) game.gamepadManager()->requestStopPadInput();
    gameLevel_->requestLevelBlock();
}

void GameSayManager::layoutSayUI() {
    const wk::Stage* s = gameSayUI_->stage();
    if (s) gameSayUI_->layout(s->width(), s->height());
}

void GameSayManager::handleQuickWords(const std::vector<std::string>* quickWords_v, const qorcore&) {
    GameQuickWordsUI& bar = *gameQuickWordsUI_;
    if (!quickWords_v) {
        bar.prepare(0);
        return;
    }
    const int before = bar.buttonCount();
    bar.prepare(static_cast<int>(quickWords_v->size()));
    // A change in count needs a new layout even if the remaining labels stay the same, as when
    // three buttons become two.
    bool changed = before != bar.buttonCount();
    // apply stands left of || so that it runs for every entry; the other way round, the first
    // change would leave the later labels unset.
    for (std::size_t i = 0; i < quickWords_v->size(); ++i)
        changed = bar.apply(toLocal((*quickWords_v)[i]), static_cast<int>(i)) || changed;
    if (changed) bar.onResize();
}

void GameSayManager::onSayTextChange() {
    GameSayUI& ui = *gameSayUI_;
    std::string text = ui.sayTextInput.text();
    if (text.empty()) return;
    // The brackets and everything from the first "{" are dropped, so "[Mo{1.50}" searches for
    // "mo". Text that is empty after this, such as a lone "[", matches every label at 0 and so
    // picks the first item.
    eraseFirst(text, "[");
    eraseFirst(text, "]");
    const std::size_t brace = text.find('{');
    if (brace != std::string::npos) text.resize(brace);
    text = lowerCase(std::move(text));
    int best = -1;
    std::size_t bestAt = std::string::npos;
    for (int i = 0; i < ui.tipList.length(); ++i) {
        const std::size_t at = lowerCase(ui.tipList.itemAt(i)->label).find(text);
        // The earliest match wins: "mo" is at 1 in "[move to]" but at 5 in "[set move speed]". On
        // a tie the upper item stays, and npos is never below bestAt, so labels without a match
        // are passed over.
        if (at < bestAt) {
            bestAt = at;
            best = i;
        }
    }
    if (best < 0) return;
    ui.tipList.select(best);
    ui.tipList.scrollTo(best);
}

void GameSayManager::onSayItemChosen(int index) {
    GameSayUI& ui = *gameSayUI_;
    const wk::ListItem* item = ui.tipList.itemAt(index);
    if (!item) return;
    std::string text = item->label;
    // The chosen label replaces the text, but the known options and the first number are carried
    // over. "[walk]{1.50}{auto-cycle}" with "[run]" chosen becomes "[run]{auto-cycle}{1.50}": the
    // order is fixed here, not taken from the old text.
    if (ui.bOptionBarShown()) {
        const std::string current = ui.sayTextInput.text();
        for (const char* option : {Keyword::Param_Hook_Hotkey_C, Keyword::Param_Hook_Hotkey_N, Keyword::Param_Auto_Cycle})
            if (current.find(option) != std::string::npos) text += option;
        text += Keyword::firstNumberOption(current);
    }
    ui.sayTextInput.setText(text);
}

void GameSayManager::onSayOption(const std::string& label) {
    wk::TextInputControl& input = gameSayUI_->sayTextInput;
    std::string text = input.text();
    if (label == "{rate+}" || label == "{rate-}") {
        const bool up = label == "{rate+}";
        // Without a number in the text, either rate button starts at 1. With "{1.50}", "{rate+}"
        // gives 1.6 and "{rate-}" 1.4; from 0.15, "{rate-}" stops at kMinRate. The old group is
        // erased and the new one goes to the end, so repeated clicks do not pile up numbers.
        double value = 1;
        const std::string group = Keyword::firstNumberOption(text);
        if (!group.empty()) {
            const double v = Keyword::readNumber(group.substr(1, group.size() - 2));
            eraseFirst(text, group);
            value = up ? v + 0.1 : std::max(v - 0.1, kMinRate);
        }
        input.setText(text + "{" + wk::Format::fixed2(value) + "}");
        return;
    }
    // The other options toggle: a label already in the text is taken out, otherwise it is
    // appended.
    const std::size_t at = text.find(label);
    if (at == std::string::npos) {
        text += label;
    } else {
        text.erase(at, label.size());
    }
    input.setText(text);
}

void GameSayManager::onSayOk() {
    // Ignores an OK that arrives after closing, which would otherwise refill the slot and unblock
    // the level a second time.
    if (!bSayUIOpen_) return;
    closeSayUI(translateLeadingToEnglish(gameSayUI_->sayTextInput.text()));
}

void GameSayManager::onSayCancel() {
    if (!bSayUIOpen_) return;
    closeSayUI(std::nullopt);
}

void GameSayManager::closeSayUI(std::optional<std::string> words) {
    // Cancel passes nullopt, which also discards a quick word still waiting in the slot. An OK on
    // empty input stores an empty string, which is not the same as no words.
    requestInputWords_ = std::move(words);
    bSayUIOpen_ = false;
    // Leaving the stage sends hidden, whose handler ends the resize listening, switches the input
    // method off and clears the focus before pad input starts again.
    if (wk::Group2D* parent = gameSayUI_->parent()) parent->removeChild(*gameSayUI_);
    if (!gameLevel_ || !gameLevel_->game()) return;
    if (GamepadManager* pad = gameLevel_->game()->gamepadManager()) pad->requestStartPadInput();
    gameLevel_->requestLevelUnblock();
}

void GameSayManager::onQuickWordClicked(const std::string& label) { requestInputWords_ = toEnglish(label); }
