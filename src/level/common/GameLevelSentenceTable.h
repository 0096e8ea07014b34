#pragma once

#include "level/common/GameLevelSentence.h"

#include <string>
#include <vector>

// A level's sentence table: `Table` gives its speakers(), its lines() and nodesOf(name), the plot
// nodes whose line that character says (none for anyone else).
template <class Table>
class GameLevelSentenceTable : public GameLevelSentence {
public:
    explicit GameLevelSentenceTable(GameLevel* gameLevel) : GameLevelSentence(gameLevel) {}

protected:
    const std::vector<std::string>* SENTENCE_CHARACTER_NAME_V() const override { return &Table::speakers(); }
    const std::vector<std::string>* sentence_a() const override { return &Table::lines(); }
    std::vector<std::string>* computeSentence_v(const std::string& characterName) override {
        return offerIfSpeaks(Table::nodesOf(characterName));
    }
};
