#pragma once

#include "level/common/GameLevelSentenceTable.h"

// At home Andy3_OP compares his work to a beetle rolling its ball and Julia_OP praises it and
// points to his cups: Andy3_OP says nodes 0, 2 and 4, Julia_OP nodes 1 and 3.
class LevelSentenceMooncity_en : public GameLevelSentenceTable<LevelSentenceMooncity_en> {
public:
    using GameLevelSentenceTable::GameLevelSentenceTable;

    static const std::vector<std::string>& speakers();
    static const std::vector<std::string>& lines();
    // The plot nodes the speaker says; none for anyone else.
    static const std::vector<int>& nodesOf(const std::string& characterName);
};
