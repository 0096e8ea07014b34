#pragma once

#include "level/common/GameLevelSentence.h"

// Andy4, alone on the island, looks back on his life as it nears its end: both lines are his.
class LevelSentenceIsland_en : public GameLevelSentence {
public:
    explicit LevelSentenceIsland_en(GameLevel* gameLevel) : GameLevelSentence(gameLevel) {}

    static const std::vector<std::string>& speakers();
    static const std::vector<std::string>& lines();
    // The plot nodes the speaker says; none for anyone else.
    static const std::vector<int>& nodesOf(const std::string& characterName);

protected:
    const std::vector<std::string>* SENTENCE_CHARACTER_NAME_V() const override { return &speakers(); }
    const std::vector<std::string>* sentence_a() const override { return &lines(); }
    std::vector<std::string>* computeSentence_v(const std::string& characterName) override;
};
