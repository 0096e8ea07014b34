/*
 * Defines the list of bracketed keywords and a linear search that gives a keyword's position in
 * this or any other table of the same size.
 */
#include "say/Keyword_en.h"

// Positions carry the meaning, so a keyword put in the middle shifts the index of each later one.
// KEY_COUNT must match the list: a shorter list would leave null entries, which indexOf cannot
// compare.
const std::array<const char*, Keyword_en::KEY_COUNT> Keyword_en::KEY_A = {
    "[test]", "[video]", "[photo]", "[story]", "[pause]", "[resume]", "[stop]", "[start]", "[replay]",
    "[level+]", "[level-]", "[free]", "[control]", "[watch]", "[attention]", "[rename]", "[image]",
    "[do something 1]", "[do something 2]", "[switch view]", "[attach]", "[detach]", "[face]",
    "[remove future control]", "[action manager]", "[action]", "[act]", "[move joint]", "[move joint by]",
    "[rotate joint]", "[reset]", "[reset joint]", "[active]", "[pose]", "[left hand lay aside]",
    "[right hand lay aside]", "[left hand pick up]", "[right hand pick up]", "[left hand throw away]",
    "[right hand throw away]", "[move to]", "[follow]", "[follow me]", "[walk]", "[run]", "[stand]", "[sit]",
    "[speed+]", "[speed-]", "[fly]", "[step]", "[set move joint rate]", "[set rotate joint rate]",
    "[set move speed]", "[set move acceleration]", "[set rotate speed]", "[set rotate acceleration]",
    "[set camera move speed]", "[set camera rotate speed]", "[set language english]", "[set language native]",
};

// The whole text must match, brackets and case included: "[video]" gives 1, "video" gives -1.
int Keyword_en::indexOf(const std::array<const char*, KEY_COUNT>& table, std::string_view keyword) {
    for (std::size_t i = 0; i < table.size(); ++i)
        if (keyword == table[i]) return static_cast<int>(i);
    return -1;
}
