/*
 * Supplies the farewell at the launch site, one line for each of the four speakers.
 */
#include "level/spaceshuttle/LevelSentenceSpaceshuttle_en.h"

const std::vector<std::string>& LevelSentenceSpaceshuttle_en::speakers() {
    static const std::vector<std::string> v{"Andy3_OP", "Julia_OP", "Kate", "Lily"};
    return v;
}

const std::vector<std::string>& LevelSentenceSpaceshuttle_en::lines() {
    static const std::vector<std::string> v{
        "Goodbye, Kate and Lily, thank you for seeing us off to the Moon.",
        "Thank you both for coming, we will wave to you from the capsule.",
        "We are so proud of you two, have a safe flight.",
        "Proud of you both, come back with something to show us.",
    };
    return v;
}

const std::vector<int>& LevelSentenceSpaceshuttle_en::nodesOf(const std::string& characterName) {
    return ownIndexNode(speakers(), characterName);
}

std::vector<std::string>* LevelSentenceSpaceshuttle_en::computeSentence_v(const std::string& characterName) {
    return offerIfSpeaks(nodesOf(characterName));
}
