#pragma once

#include <optional>
#include <string>
#include <vector>

class HumanPlayer;

// How a human and its other handlers reach its input handler: the lists it offers, script
// acceptance and control mode, the words the motion handler keeps, and the input calls.
class IHumanPlayerInputHandler {
public:
    static constexpr int CONTROLMODE_DETACH = 0;
    static constexpr int CONTROLMODE_ATTACH = 1;

    virtual ~IHumanPlayerInputHandler() = default;

    virtual const std::vector<std::string>& getQuickWords_v() = 0;
    virtual const std::vector<std::string>& getReferenceCommand_v() = 0;
    virtual bool bHasScriptKeyword(const std::string& words) const = 0;
    virtual void handleStartInputScript() = 0;
    virtual void handleEndInputScript() = 0;
    virtual HumanPlayer* humanPlayer() const = 0;
    virtual bool bAcceptScriptInput() const = 0;
    virtual int controlMode() const = 0;
    virtual void setDetachControl() = 0;
    virtual void setAttachControl() = 0;
    // The current keep-on action; null for none.
    virtual const std::string* keepOnWords() const = 0;
    // Null ends the action. The words are copied into storage that is reused.
    virtual void setKeepOnWords(const char* words) = 0;
    virtual const std::string& idleOnWords() const = 0;
    virtual void setIdleOnWords(std::string words) = 0;
    virtual const std::optional<std::string>& hotkey_c() const = 0;
    virtual void setHotkey_c(std::optional<std::string> words) = 0;
    virtual const std::optional<std::string>& hotkey_n() const = 0;
    virtual void setHotkey_n(std::optional<std::string> words) = 0;
    virtual void actOnTimeTick() = 0;
    virtual const std::vector<std::string>& getReferenceSentence_v() = 0;
    // Whether getReferenceSentence_v() would hold the sentence, without building the list.
    virtual bool bHoldsReferenceSentence(const std::string& sentence) const = 0;
    virtual void notifyCheckFocusUsage() = 0;
    virtual bool handleInputWords() = 0;
    virtual bool handleGameOpt() = 0;
    virtual bool handleGamePoke() = 0;
    virtual void handleWords(const std::string* words) = 0;
    virtual void populateSentence(const std::vector<std::string>* sentences) = 0;
};
