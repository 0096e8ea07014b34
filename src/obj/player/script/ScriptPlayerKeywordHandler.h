#pragma once

#include <string>

class IScriptPlayer;
class ScriptPlayerMovementController;

// The keywords every script player understands: dropping its future recorded input, the speeds
// and accelerations of its mover, flying and walking. Handlers of particular players derive from
// it, test their own keywords first and hand every other word to this base.
class ScriptPlayerKeywordHandler {
public:
    explicit ScriptPlayerKeywordHandler(IScriptPlayer* scriptPlayer) : scriptPlayer_(scriptPlayer) {}
    virtual ~ScriptPlayerKeywordHandler() = default;

    ScriptPlayerKeywordHandler(const ScriptPlayerKeywordHandler&) = delete;
    ScriptPlayerKeywordHandler& operator=(const ScriptPlayerKeywordHandler&) = delete;

    // True when the words hold one of the keywords; only the first of the table acts.
    virtual bool handleKeyword(const std::string& words);

    IScriptPlayer* scriptPlayer() const { return scriptPlayer_; }

protected:
    ScriptPlayerMovementController* movementController() const;

    IScriptPlayer* scriptPlayer_;
};
