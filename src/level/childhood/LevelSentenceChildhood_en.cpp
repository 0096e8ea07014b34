/*
 * Holds the conversation as static data: the speakers, the lines in speaking order, and the line
 * indices that belong to each speaker. The plot driver walks the lines by index and asks nodesOf
 * who says each.
 */
#include "level/childhood/LevelSentenceChildhood_en.h"

const std::vector<std::string>& LevelSentenceChildhood_en::speakers() {
    static const std::vector<std::string> v{"Andy", "Mike", "Kate"};
    return v;
}

const std::vector<std::string>& LevelSentenceChildhood_en::lines() {
    static const std::vector<std::string> v{
        "Andy, today is your first day at school, and you are going.",
        "I do not want to go to school.",
        "Every child of your age goes to school, so you will go too.",
        "No, I would rather stay here by the stream.",
        "Kate, you tell him, he will not listen to me.",
        "At school the best pupils win shiny cups, Andy.",
        "Cups? Real cups that I can keep?",
        "Yes, and the teachers give one to anyone who shows them something special.",
        "Then I will catch a fish and show it to the teachers.",
        "Take the rod and dip the tin into the stream, then.",
        "A fish first, and then a cup of my own!",
    };
    return v;
}

const std::vector<int>& LevelSentenceChildhood_en::nodesOf(const std::string& characterName) {
    // The three lists together cover 0 to 10 once each, matching the eleven lines. An index in no
    // list would stall the plot there, and one in two lists would be said twice.
    static const std::vector<int> andy{1, 3, 6, 8, 10}, mike{0, 2, 4}, kate{5, 7, 9}, none;
    if (characterName == "Andy") return andy;
    if (characterName == "Mike") return mike;
    if (characterName == "Kate") return kate;
    return none;
}
