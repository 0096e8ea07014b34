#pragma once

#include "level/common/GameLevelSentenceTable.h"

// The colleagues greet Andy3 in the morning and joke about his overtime: Julia, Smith, Mary and
// Andy3 say one line each, in that order.
class LevelSentenceCompany_en : public GameLevelSentenceTable<LevelSentenceCompany_en> {
public:
    using GameLevelSentenceTable::GameLevelSentenceTable;

    static const std::vector<std::string>& speakers();
    static const std::vector<std::string>& lines();
    // The plot nodes the speaker says; none for anyone else.
    static const std::vector<int>& nodesOf(const std::string& characterName);
};
