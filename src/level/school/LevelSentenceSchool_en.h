#pragma once

#include "level/common/GameLevelSentenceTable.h"

// The teacher opens the examination.
class LevelSentenceSchool_en : public GameLevelSentenceTable<LevelSentenceSchool_en> {
public:
    using GameLevelSentenceTable::GameLevelSentenceTable;

    static const std::vector<std::string>& speakers();
    static const std::vector<std::string>& lines();
    // The plot nodes the speaker says; none for anyone else.
    static const std::vector<int>& nodesOf(const std::string& characterName);
};
