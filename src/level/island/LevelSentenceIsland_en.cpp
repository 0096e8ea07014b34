/*
 * Supplies Andy4's two closing lines. nodesOf maps his name to both nodes and any other name to
 * none, and computeSentence_v passes the result to offerIfSpeaks.
 */
#include "level/island/LevelSentenceIsland_en.h"

const std::vector<std::string>& LevelSentenceIsland_en::speakers() {
    static const std::vector<std::string> v{"Andy4"};
    return v;
}

const std::vector<std::string>& LevelSentenceIsland_en::lines() {
    static const std::vector<std::string> v{
        "From the stream of my childhood to the dust of the moon, it has been a long and good life.",
        "Now the sea is quiet, and only the last page of my story is left to read.",
    };
    return v;
}

const std::vector<int>& LevelSentenceIsland_en::nodesOf(const std::string& characterName) {
    // Positions in lines(), to be extended with it; both lists are static because a reference is
    // returned.
    static const std::vector<int> andy{0, 1}, none;
    return characterName == "Andy4" ? andy : none;
}

std::vector<std::string>* LevelSentenceIsland_en::computeSentence_v(const std::string& characterName) {
    return offerIfSpeaks(nodesOf(characterName));
}
