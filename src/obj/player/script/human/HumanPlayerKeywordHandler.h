#pragma once

#include "obj/player/script/ScriptPlayerKeywordHandler.h"

#include <string>

class HumanPlayer;

// The bracket words of one human: speeds, joint rates, posing, modes, the hands, walking to a
// point, sitting and standing. The first keyword of the table found in the words acts; words
// with none go to the script players' base handler.
class HumanPlayerKeywordHandler : public ScriptPlayerKeywordHandler {
public:
    explicit HumanPlayerKeywordHandler(HumanPlayer* humanPlayer);

    bool handleKeyword(const std::string& words) override;

    HumanPlayer* humanPlayer() const { return humanPlayer_; }

private:
    void doSomething(const std::string& param, int handJoint, bool bFirstHotkey);
    void showMessage(const std::string& text) const;
    void stopMover();
    void changeSpeed(double factor, const char* moveLabel, const char* rotateLabel);

    HumanPlayer* humanPlayer_;
};
