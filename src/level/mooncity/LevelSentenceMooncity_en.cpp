/*
 * Holds the dialogue at home as one list of lines and a table of which speaker says which. The two
 * characters alternate, and computeSentence_v passes a speaker's nodes to offerIfSpeaks.
 */
#include "level/mooncity/LevelSentenceMooncity_en.h"

const std::vector<std::string>& LevelSentenceMooncity_en::speakers() {
    static const std::vector<std::string> v{"Andy3_OP", "Julia_OP"};
    return v;
}

const std::vector<std::string>& LevelSentenceMooncity_en::lines() {
    static const std::vector<std::string> v{
        "My work on the Moon is like a dung beetle's: I collect dust and roll it into a ball.",
        "Your work matters, Andy3, the whole city runs on what you bring in.",
        "Every day I drive the truck until the ball is full and red.",
        "And look at all the cups on the shelf that your work has earned you.",
        "Then let me put on my helmet and go earn one more.",
    };
    return v;
}

// Nodes are indices into lines(), so inserting a line shifts the later ones. The lists are static
// because references to them are returned, including the empty one for strangers.
const std::vector<int>& LevelSentenceMooncity_en::nodesOf(const std::string& characterName) {
    static const std::vector<int> andy{0, 2, 4}, julia{1, 3}, none;
    if (characterName == "Andy3_OP") return andy;
    if (characterName == "Julia_OP") return julia;
    return none;
}

std::vector<std::string>* LevelSentenceMooncity_en::computeSentence_v(const std::string& characterName) {
    return offerIfSpeaks(nodesOf(characterName));
}
