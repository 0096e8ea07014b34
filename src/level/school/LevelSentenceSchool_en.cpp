/*
 * Gives Lily, the one speaker, two lines to open the examination.
 */
#include "level/school/LevelSentenceSchool_en.h"

const std::vector<std::string>& LevelSentenceSchool_en::speakers() {
    static const std::vector<std::string> v{"Lily"};
    return v;
}

const std::vector<std::string>& LevelSentenceSchool_en::lines() {
    static const std::vector<std::string> v{
        "The examination begins now, so pick up your pencils.",
        "Only correct answers will lead you to graduation.",
    };
    return v;
}

// The numbers index lines(), so a third line stays unsaid until its index is added here. Unknown
// names get a static empty list, which is safe to return by reference.
const std::vector<int>& LevelSentenceSchool_en::nodesOf(const std::string& characterName) {
    static const std::vector<int> lily{0, 1}, none;
    if (characterName == "Lily") return lily;
    return none;
}
