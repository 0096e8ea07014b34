#pragma once

#include "level/common/GameLevelSentence.h"

// Mike, Andy and Kate talk Andy into going to school.
class LevelSentenceChildhood_en : public GameLevelSentence {
public:
    explicit LevelSentenceChildhood_en(GameLevel* gameLevel) : GameLevelSentence(gameLevel) {}

    static const std::vector<std::string>& speakers();
    static const std::vector<std::string>& lines();

protected:
    const std::vector<std::string>* SENTENCE_CHARACTER_NAME_V() const override { return &speakers(); }
    const std::vector<std::string>* sentence_a() const override { return &lines(); }
    std::vector<std::string>* computeSentence_v(const std::string& characterName) override;
};
