#pragma once

#include "level/common/GameLevelSentence.h"

// The colleagues greet Andy3 in the morning and joke about his overtime: Julia, Smith, Mary and
// Andy3 say one line each, in that order.
class LevelSentenceCompany_en : public GameLevelSentence {
public:
    explicit LevelSentenceCompany_en(GameLevel* gameLevel) : GameLevelSentence(gameLevel) {}

    static const std::vector<std::string>& speakers();
    static const std::vector<std::string>& lines();
    // The plot nodes the speaker says; none for anyone else.
    static const std::vector<int>& nodesOf(const std::string& characterName);

protected:
    const std::vector<std::string>* SENTENCE_CHARACTER_NAME_V() const override { return &speakers(); }
    const std::vector<std::string>* sentence_a() const override { return &lines(); }
    std::vector<std::string>* computeSentence_v(const std::string& characterName) override;
};
