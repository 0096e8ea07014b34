#pragma once

#include "level/common/GameLevelSentence.h"

// At home Andy3_OP compares his work to a beetle rolling its ball and Julia_OP praises it and
// points to his cups: Andy3_OP says nodes 0, 2 and 4, Julia_OP nodes 1 and 3.
class LevelSentenceMooncity_en : public GameLevelSentence {
public:
    explicit LevelSentenceMooncity_en(GameLevel* gameLevel) : GameLevelSentence(gameLevel) {}

    static const std::vector<std::string>& speakers();
    static const std::vector<std::string>& lines();
    // The plot nodes the speaker says; none for anyone else.
    static const std::vector<int>& nodesOf(const std::string& characterName);

protected:
    const std::vector<std::string>* SENTENCE_CHARACTER_NAME_V() const override { return &speakers(); }
    const std::vector<std::string>* sentence_a() const override { return &lines(); }
    std::vector<std::string>* computeSentence_v(const std::string& characterName) override;
};
