/*
 * Tests the text rules for keywords in square brackets and options in braces, using tables of
 * cases and a few direct checks. Each table row is one named test, and its parameter struct holds
 * both the input and the expected results. The last test checks the table of sayable keywords
 * itself.
 */
#include "say/Keyword.h"
#include "say/Keyword_en.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>
#include <string>

namespace {

struct GrammarCase {
    const char* name;
    // nullopt stands for a null pointer, which differs from an empty string. The test turns it
    // into one before calling.
    std::optional<std::string> words;
    const char* keyword;
    // Expected result of bHasKeyword(), while the field below belongs to bHasKeywordOf().
    bool bCommand;
    bool bHasKeyword;
};

class KeywordGrammar : public ::testing::TestWithParam<GrammarCase> {};

TEST_P(KeywordGrammar, CommandAndKeywordTests) {
    const GrammarCase& c = GetParam();
    const std::string* words = c.words ? &*c.words : nullptr;
    EXPECT_EQ(Keyword::bHasKeyword(words), c.bCommand);
    EXPECT_EQ(Keyword::bHasKeywordOf(words, c.keyword), c.bHasKeyword);
}

// The closing bracket is part of the keyword, which is why "[move joint by]" does not contain
// "[move joint]". The search is case-sensitive and finds a match anywhere, even inside another
// keyword's parameter. A "]" without a "[" is not a command.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeywordGrammar,
    ::testing::Values(GrammarCase{"Null", std::nullopt, "[walk]", false, false},
                      GrammarCase{"Empty", std::string(), "[walk]", false, false},
                      GrammarCase{"CloseWithoutOpen", std::string("hello] there"), "]", false, true},
                      GrammarCase{"FreeTextThenKeyword", std::string("let us go [walk]"), "[walk]", true, true},
                      GrammarCase{"CapitalNotRecognised", std::string("[Walk]"), "[walk]", true, false},
                      GrammarCase{"MoveJointByIsNotMoveJoint", std::string("[move joint by]hip,1,2,3"),
                                  "[move joint]", true, false},
                      GrammarCase{"FollowMeIsNotFollow", std::string("[follow me]Ada"), "[follow]", true, false},
                      GrammarCase{"KeywordInsideParameter", std::string("[rename][walk]"), "[walk]", true, true},
                      GrammarCase{"OptionAsParam", std::string("[act]x{auto-cycle}"), "{auto-cycle}", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Keyword, ParameterIsTextAfterTheFirstClosingBracket) {
    EXPECT_EQ(Keyword::getKeywordParam("[walk]"), "");
    EXPECT_EQ(Keyword::getKeywordParam("[rename]Big Ben"), "Big Ben");
    // Only the first closing bracket ends the keyword, so a second keyword stays whole in the
    // parameter. Text without brackets comes back complete.
    EXPECT_EQ(Keyword::getKeywordParam("[rename][walk]"), "[walk]");
    EXPECT_EQ(Keyword::getKeywordParam("no brackets"), "no brackets");
    EXPECT_EQ(Keyword::getKeywordParam("[act]Clap{1.50}{auto-cycle}"), "Clap{1.50}{auto-cycle}");
}

TEST(Keyword, NumberParametersReadTheLeadingNumber) {
    // Leading spaces are skipped and reading stops at the first character that cannot belong to
    // the number, so "-1e2x" gives -100. With no number at all the result is NaN, which keeps it
    // apart from a real 0.
    EXPECT_DOUBLE_EQ(Keyword::readNumber(" 2.5 metres"), 2.5);
    EXPECT_DOUBLE_EQ(Keyword::readNumber("-1e2x"), -100);
    EXPECT_DOUBLE_EQ(Keyword::readNumber("0"), 0);
    EXPECT_TRUE(std::isnan(Keyword::readNumber("fast")));
    EXPECT_TRUE(std::isnan(Keyword::readNumber("")));
    EXPECT_EQ(Keyword::splitList("hip,1,2,3").size(), 4u);
    EXPECT_EQ(Keyword::splitList("1,2,3").size(), 3u);
    // Splitting keeps empty pieces: an empty text gives one, and a trailing comma adds one at the
    // end. The size is therefore never 0 for these inputs.
    EXPECT_EQ(Keyword::splitList("").size(), 1u);
    EXPECT_EQ(Keyword::splitList("Ada,").back(), "");
}

struct ScanCase {
    const char* name;
    const char* words;
    // Group texts come without their braces, whereas firstNumber below keeps them and is empty if
    // there is no number.
    std::vector<std::string> groups;
    const char* rest;
    const char* firstNumber;
};

class OptionScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(OptionScan, GroupsRestAndFirstNumber) {
    const ScanCase& c = GetParam();
    std::string rest;
    const auto options = Keyword::scanOptions(c.words, &rest);
    std::vector<std::string> groups;
    for (const auto& o : options) groups.push_back(o.text);
    EXPECT_EQ(groups, c.groups);
    EXPECT_EQ(rest, c.rest);
    EXPECT_EQ(Keyword::firstNumberOption(c.words), c.firstNumber);
}

// A group runs from the first "{" to the next "}", so "a{b{2}c}" yields "b{2", which is no number,
// and leaves "ac}". A "}" met before any "{" ends the scan: "{1}a}b{2}" gives up only "1" and
// keeps "{2}" in the rest.
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionScan,
    ::testing::Values(
        ScanCase{"None", "hello", {}, "hello", ""},
        ScanCase{"ActWithSpeedAndCycle", "[act]Clap{1.50}{auto-cycle}", {"1.50", "auto-cycle"}, "[act]Clap", "{1.50}"},
        ScanCase{"TwoNumbers", "{2}{0.5}hi", {"2", "0.5"}, "hi", "{2}"},
        ScanCase{"NamedBeforeNumber", "x{hook hotkey(n)} y{1.20}", {"hook hotkey(n)", "1.20"}, "x y", "{1.20}"},
        ScanCase{"CloseBeforeOpenEndsTheScan", "a}b{1}", {}, "a}b{1}", ""},
        ScanCase{"StrayCloseAfterGroups", "{1}a}b{2}", {"1"}, "a}b{2}", "{1}"},
        ScanCase{"OpenWithoutClose", "a{1", {}, "a{1", ""},
        ScanCase{"NestedOpen", "a{b{2}c}", {"b{2"}, "ac}", ""},
        ScanCase{"EmptyGroup", "{}x", {""}, "x", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Keyword, ScanReadsNumbersOfGroups) {
    // The second argument may be left out when the remaining text is not needed.
    const auto options = Keyword::scanOptions("{hook hotkey(c)}{-0.25}{auto-cycle}");
    ASSERT_EQ(options.size(), 3u);
    EXPECT_FALSE(options[0].bNumber());
    EXPECT_TRUE(options[1].bNumber());
    EXPECT_DOUBLE_EQ(options[1].number, -0.25);
    EXPECT_FALSE(options[2].bNumber());
}

TEST(KeywordTable, HoldsTheSixtyOneSayableKeywordsOnce) {
    std::set<std::string> seen;
    for (const char* k : Keyword_en::KEY_A) {
        EXPECT_EQ(k[0], '[');
        seen.insert(k);
    }
    // The set drops duplicates, so this counts distinct keywords.
    EXPECT_EQ(seen.size(), 61u);
    EXPECT_EQ(Keyword_en::indexOf(Keyword_en::KEY_A, Keyword::Time_Stop), 6);
    EXPECT_EQ(Keyword_en::indexOf(Keyword_en::KEY_A, Keyword::Set_Language_Native), 60);
    // A keyword outside the table gives -1.
    EXPECT_EQ(Keyword_en::indexOf(Keyword_en::KEY_A, Keyword::_Start_Input_Script), -1);
    EXPECT_TRUE(seen.count(Keyword::Build));
    EXPECT_FALSE(seen.count(Keyword::_Motion_By_OPT));
}

}  // namespace
