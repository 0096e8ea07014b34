#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <vector>

class GameLevel;
class HumanPlayer;

// The timed tutorial hints of the first gallery visit and the plot driver of a level: it offers
// each speaker the line of the current plot node and, more than 8000 ms after the last offer or
// line, has the speaker holding that line say it, then moves on. A table supplies only the data.
class GameLevelSentence {
public:
    static constexpr int SAY_INTERVAL = 8000;

    explicit GameLevelSentence(GameLevel* gameLevel);
    virtual ~GameLevelSentence() = default;
    GameLevelSentence(const GameLevelSentence&) = delete;
    GameLevelSentence& operator=(const GameLevelSentence&) = delete;

    void tutorialTT();
    void sessionTT();

    // Level time after which the plot starts.
    int tutorialTime = 5000;

    int plotNode() const { return plotNode_; }
    int autoSayLevelTime() const { return autoSayLevelTime_; }

    // The hint for level time t, or null outside every window; `displayTime` gets its fade.
    static const char* tutorialHint(int t, bool bTouch, int& displayTime);
    static const char* const KEY_CHART;

protected:
    virtual const std::vector<std::string>* SENTENCE_CHARACTER_NAME_V() const { return nullptr; }
    virtual const std::vector<std::string>* sentence_a() const { return nullptr; }
    virtual std::vector<std::string>* computeSentence_v(const std::string& characterName);

    // The one-element offer of sentence_a()[plotNode] when `nodes` holds the current node. It
    // reuses one list, so asking on every tick allocates nothing.
    std::vector<std::string>* offerIfSpeaks(std::span<const int> nodes);
    std::vector<std::string>* offerIfSpeaks(std::initializer_list<int> nodes) {
        return offerIfSpeaks(std::span<const int>(nodes.begin(), nodes.size()));
    }
    // For tables where the i-th speaker says line i: that speaker's node, or none (a list made once).
    static const std::vector<int>& ownIndexNode(const std::vector<std::string>& speakers, const std::string& characterName);

    GameLevel* gameLevel_;
    int plotNode_ = 0;

private:
    // A registered, born human of that name, or null.
    HumanPlayer* findSpeaker(const std::string& name) const;
    // Gives every speaker with a line at the current node its offer; true when any got one.
    bool renewOffers();

    int autoSayLevelTime_ = 0;
    std::vector<std::string> offer_;
};
