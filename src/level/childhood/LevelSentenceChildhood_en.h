#pragma once

#include "level/common/GameLevelSentenceTable.h"

// Mike, Andy and Kate talk Andy into going to school.
class LevelSentenceChildhood_en : public GameLevelSentenceTable<LevelSentenceChildhood_en> {
public:
    using GameLevelSentenceTable::GameLevelSentenceTable;

    static const std::vector<std::string>& speakers();
    static const std::vector<std::string>& lines();
    // The plot nodes the speaker says; none for anyone else.
    static const std::vector<int>& nodesOf(const std::string& characterName);
};
