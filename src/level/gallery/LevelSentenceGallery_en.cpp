/*
 * Supplies the narrator's three lines, all spoken by Jack, to the shared sentence table.
 */
#include "level/gallery/LevelSentenceGallery_en.h"

const std::vector<std::string>& LevelSentenceGallery_en::speakers() {
    static const std::vector<std::string> v{"Jack"};
    return v;
}

const std::vector<std::string>& LevelSentenceGallery_en::lines() {
    static const std::vector<std::string> v{
        "These pictures show the life of a man who was never happy with it.",
        "I will walk into them one by one and steer his life from inside each picture.",
        "I dislike that life as much as he does, so let us see whether we can change it.",
    };
    return v;
}

const std::vector<int>& LevelSentenceGallery_en::nodesOf(const std::string& characterName) {
    // Indices into lines(), so a fourth line needs a 3 here. The empty list is static too, because
    // the function returns a reference.
    static const std::vector<int> jack{0, 1, 2}, none;
    if (characterName == "Jack") return jack;
    return none;
}
