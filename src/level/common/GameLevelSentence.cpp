/*
 * Shows timed tutorial hints and plays a level's scripted conversation. tutorialTT picks a hint
 * from the level time alone. sessionTT first offers the current line to its speaker, then after
 * each interval has the holder say it, advances the node and renews the offers. The text and
 * speakers come from virtual methods, and with the base versions nothing is said. plotNode_ is the
 * line due next, and autoSayLevelTime_ stays 0 until the first offer succeeds.
 */
#include "level/common/GameLevelSentence.h"

#include "game/GameInfoManager.h"
#include "game/GameLevel.h"
#include "game/MainGame.h"
#include "obj/player/script/human/HumanPlayer.h"
#include "obj/player/script/human/IHumanPlayerInputHandler.h"
#include "obj/system/GameObjectManager.h"
#include "platform/device/Device.h"

#include <algorithm>

const char* const GameLevelSentence::KEY_CHART =
    "          Try   Keys       \n      <font color='#00ff00'>W</font>    <font color='#ff00ff'>R   U</font>    "
    "<font color='#00ffff'>I</font>     \n   <font color='#00ff00'>A  S  D       J</font>  <font "
    "color='#00ffff'>K</font>  <font color='#00ff00'>L</font>  \n           <font color='#ffff00'>C   N</font>   "
    "       \n";

GameLevelSentence::GameLevelSentence(GameLevel* gameLevel) : gameLevel_(gameLevel) {
    // Touch devices get no key chart, so their hints end sooner and the plot may start earlier.
    tutorialTime = wk::Device::hasTouch() ? 65000 : 90000;
}

const char* GameLevelSentence::tutorialHint(int t, bool bTouch, int& displayTime) {
    // Set before any return, so the caller gets a defined value even when there is no hint.
    displayTime = 5000;
    // Each window excludes its lower bound and includes its upper one: 0 shows nothing, 5000 still
    // shows this hint, and 5001 to 10000 falls in a gap and gives null.
    if (t > 0 && t <= 5000)
        return "Click the character for several times to [attach]/[detach] control,\nand notice his/her name tag";
    if (t > 10000 && t <= 15000) return "Drag his/her hands or other parts to pose,\nthen click his/her name tag to reset";
    if (t > 25000 && t <= 30000)
        return "Click on somewhere to move,\nand notice that viewpoint will follow while [attach] than [detach]";
    if (t > 45000 && t <= 50000) return "Drag horizontally/vertically/obliquely to adjust viewpoint";
    if (!bTouch && t > 60000 && t <= 80000) {
        displayTime = 10000;
        return KEY_CHART;
    }
    if (!bTouch && t == 85000) return "Have fun!";
    if (bTouch && t == 60000) return "Have fun!";
    return nullptr;
}

void GameLevelSentence::tutorialTT() {
    int displayTime = 0;
    const char* hint = tutorialHint(gameLevel_->levelTime(), wk::Device::hasTouch(), displayTime);
    if (hint) gameLevel_->game()->gameInfoManager()->setRenderDialog(hint, displayTime);
}

std::vector<std::string>* GameLevelSentence::computeSentence_v(const std::string&) { return nullptr; }

std::vector<std::string>* GameLevelSentence::offerIfSpeaks(std::span<const int> nodes) {
    const std::vector<std::string>* lines = sentence_a();
    // Running off the end is the normal finish: with eleven lines, node 11 gives null and nobody
    // is offered anything more.
    if (!lines || plotNode_ < 0 || plotNode_ >= static_cast<int>(lines->size())) return nullptr;
    if (std::find(nodes.begin(), nodes.end(), plotNode_) == nodes.end()) return nullptr;
    // Assigning into the kept element reuses its storage once it has held the longest line.
    offer_.resize(1);
    offer_[0] = (*lines)[static_cast<std::size_t>(plotNode_)];
    // All speakers share this one list, so the pointer is good only until the next call overwrites
    // it. renewOffers therefore hands each offer over before it asks for the next.
    return &offer_;
}

HumanPlayer* GameLevelSentence::findSpeaker(const std::string& name) const {
    auto* human = dynamic_cast<HumanPlayer*>(gameLevel_->gameObjectManager()->findByName(name));
    // A character whose birth failed has no input handler to take words.
    return human && human->humanPlayerInputHandler() ? human : nullptr;
}

bool GameLevelSentence::renewOffers() {
    const std::vector<std::string>* names = SENTENCE_CHARACTER_NAME_V();
    if (!names) return false;
    bool bOffered = false;
    for (const std::string& name : *names) {
        HumanPlayer* human = findSpeaker(name);
        std::vector<std::string>* offer = computeSentence_v(name);
        // An offer for an absent speaker does not count, so the result tells whether somebody
        // present really received the line.
        if (human && offer) {
            human->populateSentence(offer);
            bOffered = true;
        }
    }
    return bOffered;
}

void GameLevelSentence::sessionTT() {
    const int t = gameLevel_->levelTime();
    // If nobody could take the first line, the time stays 0 and the opening is tried again on the
    // next tick.
    if (autoSayLevelTime_ == 0 && t > tutorialTime) {
        if (renewOffers()) autoSayLevelTime_ = t;
        return;
    }
    // Before the opening no speaker holds a line (the rest of a reference list begins with "[act]"),
    // so the search, which builds every speaker's list, is skipped on the tutorial's ticks.
    if (autoSayLevelTime_ == 0) return;
    // The wait is strict: after an offer at level time 40, the line is said on the first tick
    // later than 8040.
    if (t - autoSayLevelTime_ <= SAY_INTERVAL) return;
    const std::vector<std::string>* names = SENTENCE_CHARACTER_NAME_V();
    const std::vector<std::string>* lines = sentence_a();
    // Past the last line there is nothing left to match.
    if (!names || !lines || plotNode_ < 0 || plotNode_ >= static_cast<int>(lines->size())) return;
    const std::string& line = (*lines)[static_cast<std::size_t>(plotNode_)];
    bool bSaid = false;
    for (const std::string& name : *names) {
        HumanPlayer* human = findSpeaker(name);
        // Asked without building the speaker's list: this runs on every tick of a stalled plot.
        if (!human || !human->humanPlayerInputHandler()->bHoldsReferenceSentence(line)) continue;
        const std::string said = line;
        human->handleWords(&said);
        // There is no break, so every present holder says the line, while the node still advances
        // only once below.
        bSaid = true;
    }
    // With no holder, neither the time nor the node changes, so the same line is looked for again
    // on the next tick.
    if (!bSaid) return;
    autoSayLevelTime_ = t;
    // Must come before renewOffers, which picks the lines by plotNode_.
    ++plotNode_;
    renewOffers();
}

const std::vector<int>& GameLevelSentence::ownIndexNode(const std::vector<std::string>& speakers,
                                                        const std::string& characterName) {
    constexpr std::size_t MAX_SPEAKERS = 16;
    // Entry i holds just {i}, and the extra last entry stays empty to mean none. The second
    // speaker gets {1}; an unknown name, or a speaker past the sixteenth, gets the empty list.
    // Being static, the returned references stay valid.
    static const std::vector<std::vector<int>> single = [] {
        std::vector<std::vector<int>> v(MAX_SPEAKERS + 1);
        for (std::size_t i = 0; i < MAX_SPEAKERS; ++i) v[i] = {static_cast<int>(i)};
        return v;
    }();
    for (std::size_t i = 0; i < speakers.size() && i < MAX_SPEAKERS; ++i)
        if (speakers[i] == characterName) return single[i];
    return single[MAX_SPEAKERS];
}
