#pragma once

#include "level/common/GameLevelSentenceTable.h"

// Before the launch the astronauts say goodbye and thank Kate and Lily, who are proud of them:
// Andy3_OP, Julia_OP, Kate and Lily say one line each, in that order.
class LevelSentenceSpaceshuttle_en : public GameLevelSentenceTable<LevelSentenceSpaceshuttle_en> {
public:
    using GameLevelSentenceTable::GameLevelSentenceTable;

    static const std::vector<std::string>& speakers();
    static const std::vector<std::string>& lines();
    // The plot nodes the speaker says; none for anyone else.
    static const std::vector<int>& nodesOf(const std::string& characterName);
};
