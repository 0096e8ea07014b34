#pragma once

#include "level/common/GameLevelSentence.h"

// Before the launch the astronauts say goodbye and thank Kate and Lily, who are proud of them:
// Andy3_OP, Julia_OP, Kate and Lily say one line each, in that order.
class LevelSentenceSpaceshuttle_en : public GameLevelSentence {
public:
    explicit LevelSentenceSpaceshuttle_en(GameLevel* gameLevel) : GameLevelSentence(gameLevel) {}

    static const std::vector<std::string>& speakers();
    static const std::vector<std::string>& lines();
    // The plot nodes the speaker says; none for anyone else.
    static const std::vector<int>& nodesOf(const std::string& characterName);

protected:
    const std::vector<std::string>* SENTENCE_CHARACTER_NAME_V() const override { return &speakers(); }
    const std::vector<std::string>* sentence_a() const override { return &lines(); }
    std::vector<std::string>* computeSentence_v(const std::string& characterName) override;
};
