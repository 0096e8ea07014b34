/*
 * Holds the office dialogue as two parallel lists, speakers and lines, joined by index. When a
 * character is asked for a sentence, nodesOf turns the name into its node and offerIfSpeaks
 * decides on the offer.
 */
#include "level/company/LevelSentenceCompany_en.h"

const std::vector<std::string>& LevelSentenceCompany_en::speakers() {
    static const std::vector<std::string> v{"Julia", "Smith", "Mary", "Andy3"};
    return v;
}

const std::vector<std::string>& LevelSentenceCompany_en::lines() {
    static const std::vector<std::string> v{
        "Good morning, Andy3, you are at your desk early again.",
        "Morning! Staying late again tonight? Someone should give you a cup for it.",
        "If overtime ever earns a prize cup, it will surely be yours, Andy3.",
        "Laugh all you like, I will work until my lamp is the last light in the lab.",
    };
    return v;
}

const std::vector<int>& LevelSentenceCompany_en::nodesOf(const std::string& characterName) {
    return ownIndexNode(speakers(), characterName);
}

std::vector<std::string>* LevelSentenceCompany_en::computeSentence_v(const std::string& characterName) {
    return offerIfSpeaks(nodesOf(characterName));
}
