#pragma once

#include "obj/player/script/human/IHumanPlayerInputHandler.h"

#include <optional>
#include <string>
#include <vector>

// A human's gateway from the player: words and held keys of the controlled human are written
// into the level's input script at the current level time, and the human acts only on what its
// own tick reads back, so live play and every replay take the same road. Taps turn into words.
class HumanPlayerInputHandler : public IHumanPlayerInputHandler {
public:
    // Joints are found on screen within the platform's button size.
    static double jointPickSize();

    explicit HumanPlayerInputHandler(HumanPlayer* humanPlayer) : humanPlayer_(humanPlayer) {}

    // Shared by all humans and refilled in place on each call.
    static std::vector<std::string> Key_Quick_Words_v;

    const std::vector<std::string>& getQuickWords_v() override;
    const std::vector<std::string>& getReferenceCommand_v() override;
    bool bHasScriptKeyword(const std::string& words) const override;
    void handleStartInputScript() override;
    void handleEndInputScript() override { bAcceptScriptInput_ = false; }
    HumanPlayer* humanPlayer() const override { return humanPlayer_; }
    bool bAcceptScriptInput() const override { return bAcceptScriptInput_; }
    int controlMode() const override { return controlMode_; }
    void setDetachControl() override;
    void setAttachControl() override;
    const std::string* keepOnWords() const override { return bKeepOn_ ? &keepOnWords_ : nullptr; }
    void setKeepOnWords(const char* words) override {
        bKeepOn_ = words != nullptr;
        if (words) keepOnWords_.assign(words);
    }
    const std::string& idleOnWords() const override { return idleOnWords_; }
    void setIdleOnWords(std::string words) override { idleOnWords_ = std::move(words); }
    const std::optional<std::string>& hotkey_c() const override { return hotkey_c_; }
    void setHotkey_c(std::optional<std::string> words) override { hotkey_c_ = std::move(words); }
    const std::optional<std::string>& hotkey_n() const override { return hotkey_n_; }
    void setHotkey_n(std::optional<std::string> words) override { hotkey_n_ = std::move(words); }
    void actOnTimeTick() override;
    const std::vector<std::string>& getReferenceSentence_v() override;
    bool bHoldsReferenceSentence(const std::string& sentence) const override;
    void notifyCheckFocusUsage() override;
    bool handleInputWords() override;
    bool handleGameOpt() override;
    bool handleGamePoke() override;
    void handleWords(const std::string* words) override;
    void populateSentence(const std::vector<std::string>* sentences) override;

private:
    // Keeps words holding a hot-key hook (without the hook) as that key's words; false when
    // they hold none.
    bool storeHotkeyWords(const std::string& text);
    bool bControlTarget() const;
    void showMessage(const std::string& text) const;
    // The words of a tap in the active mode; none for a tap on nothing.
    std::optional<std::string> tapWordsActive(double x, double y);
    std::string tapWordsPosing(double x, double y);
    // The joint whose projection lies nearest to the view position within the button size; -1.
    int findJointAt(double x, double y) const;
    bool dragJoint(double x, double y);

    HumanPlayer* humanPlayer_;
    std::optional<std::string> hotkey_c_;
    std::optional<std::string> hotkey_n_;
    int draggedJoint_ = -1;
    int controlMode_ = CONTROLMODE_DETACH;
    bool bAcceptScriptInput_ = false;
    std::string keepOnWords_;
    bool bKeepOn_ = false;
    std::string idleOnWords_ = "[stand]";
    std::vector<std::string> sentences_;
    std::vector<std::string> populatedSentences_;
    std::string scratchWords_;
    std::string tickWords_;
};
