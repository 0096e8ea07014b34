#pragma once

#include "level/common/GameLevelSentenceTable.h"

// The narrator's lines in the gallery.
class LevelSentenceGallery_en : public GameLevelSentenceTable<LevelSentenceGallery_en> {
public:
    using GameLevelSentenceTable::GameLevelSentenceTable;

    static const std::vector<std::string>& speakers();
    static const std::vector<std::string>& lines();
    // The plot nodes the speaker says; none for anyone else.
    static const std::vector<int>& nodesOf(const std::string& characterName);
};
