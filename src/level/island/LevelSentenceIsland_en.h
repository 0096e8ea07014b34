#pragma once

#include "level/common/GameLevelSentenceTable.h"

// Andy4, alone on the island, looks back on his life as it nears its end: both lines are his.
class LevelSentenceIsland_en : public GameLevelSentenceTable<LevelSentenceIsland_en> {
public:
    using GameLevelSentenceTable::GameLevelSentenceTable;

    static const std::vector<std::string>& speakers();
    static const std::vector<std::string>& lines();
    // The plot nodes the speaker says; none for anyone else.
    static const std::vector<int>& nodesOf(const std::string& characterName);
};
