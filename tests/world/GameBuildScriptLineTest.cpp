/*
 * Pins the text form of a build line: sixteen fields, each ended by a semicolon, holding a class
 * alias, a unique name, a nickname, a texture path and four triples of numbers. The number tests
 * check formatNumber and parseNumber against tables and then against each other, since write and
 * parse must agree on that text. The line tests then go through parse and write as a whole. No
 * state is shared, so the tests can run in any order.
 */
#include "script/GameBuildScriptLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

using L = GameBuildScriptLine;

// Plain digits are used from 1e-6 up to below 1e21; outside that range comes an exponent, with its
// sign written even when positive. So 0.000001 stays plain while 1e-7 does not, and minus zero
// loses its sign.
TEST(BuildLineNumbers, WrittenAsTheShortestRoundTripText) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {512, "512"},
        {-3, "-3"},
        {0, "0"},
        {-0.0, "0"},
        {51.2, "51.2"},
        {0.1 + 0.2, "0.30000000000000004"},
        {102.4, "102.4"},
        {0.000001, "0.000001"},
        {1e-7, "1e-7"},
        {1.5e-7, "1.5e-7"},
        {123456789012345680000.0, "123456789012345680000"},
        {1e21, "1e+21"},
        {-2.5e22, "-2.5e+22"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
    };
    for (const auto& c : cases) EXPECT_EQ(L::formatNumber(c.value), c.text) << c.value;
}

// Leading blanks are skipped and text after the number is ignored. An exponent without digits is
// not part of the number, so "1e+" gives 1, and "0x1A" stops at the x and gives 0.
TEST(BuildLineNumbers, ReadAsTheLongestLeadingDecimalNumber) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"512", 512},   {"  -3.5", -3.5}, {"+7", 7},       {"1e-7", 1e-7},   {"2.5E+3x", 2500},
        {"12abc", 12},  {"1e", 1},        {"1e+", 1},      {".5", 0.5},      {"5.", 5},
        {"NaN", nan},   {"", nan},        {"-", nan},      {".", nan},       {"inf", nan},
        {"Infinity", nan}, {"nan", nan},  {"0x1A", 0},     {"1e999", std::numeric_limits<double>::infinity()},
        {"1e-999", 0},
    };
    for (const auto& c : cases) {
        const double v = L::parseNumber(c.text);
        // NaN equals nothing, itself included, so these cases can't go through EXPECT_EQ.
        if (std::isnan(c.value)) {
            EXPECT_TRUE(std::isnan(v)) << c.text;
        } else {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

TEST(BuildLineNumbers, RandomValuesReadBackExactly) {
    // The fixed seed repeats the same values on each run, so a failure can be reproduced.
    std::mt19937_64 rng(7);
    std::uniform_int_distribution<std::uint64_t> bits;
    for (int i = 0; i < 20000; ++i) {
        std::uint64_t b = bits(rng);
        double v;
        // Random bits reach every exponent, subnormals included, which a uniform range of values
        // would hardly do.
        std::memcpy(&v, &b, sizeof v);
        if (!std::isfinite(v)) continue;
        const std::string text = L::formatNumber(v);
        EXPECT_EQ(L::parseNumber(text), v == 0 ? 0.0 : v) << text;
    }
}

TEST(BuildLine, ParsesSixteenFields) {
    const auto line = L::parse("PlanePicture_SamplePPic1;ob3;My pic;t_samplepic1.png;1;2.5;-3;0;90;0;51.2;102.4;1;255;-255;0;");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->classAlias, "PlanePicture_SamplePPic1");
    EXPECT_EQ(line->uniqueName, "ob3");
    EXPECT_EQ(line->nickname, "My pic");
    EXPECT_EQ(line->clonedTexturePath, "t_samplepic1.png");
    EXPECT_EQ(line->position, (std::array<double, 3>{1, 2.5, -3}));
    EXPECT_EQ(line->rotation, (std::array<double, 3>{0, 90, 0}));
    EXPECT_EQ(line->scale, (std::array<double, 3>{51.2, 102.4, 1}));
    EXPECT_EQ(line->colorOffset, (std::array<double, 3>{255, -255, 0}));
    EXPECT_EQ(line->write(), "PlanePicture_SamplePPic1;ob3;My pic;t_samplepic1.png;1;2.5;-3;0;90;0;51.2;102.4;1;255;-255;0;");
    EXPECT_EQ(L::getBuildClassAlias("A;b;c;"), "A");
    EXPECT_EQ(L::getUniqueName("A;b;c;"), "b");
    EXPECT_EQ(L::getNickname("A;b;c;"), "c");
    // An index past the last field gives empty text.
    EXPECT_EQ(L::field("A;b;c;", 5), "");
}

TEST(BuildLine, NaNFieldsAndEmptyFieldsReadAsNaN) {
    const auto line = L::parse("A;ob1;;;NaN;;x;0;0;0;1;1;1;0;0;0;");
    ASSERT_TRUE(line);
    EXPECT_TRUE(std::isnan(line->position[0]));
    EXPECT_TRUE(std::isnan(line->position[1]));
    EXPECT_TRUE(std::isnan(line->position[2]));
    // The three unreadable positions, "NaN", an empty field and "x", are all written as NaN, so
    // this line does not come back letter for letter.
    EXPECT_EQ(line->write(), "A;ob1;;;NaN;NaN;NaN;0;0;0;1;1;1;0;0;0;");
}

TEST(BuildLine, RefusesShortLinesAndNamesThatAreNoPlainFileNames) {
    const char* bad[] = {
        "",
        "A;ob1;n;;0;0;0;0;0;0;1;1;1;0;0;",            // fifteen fields
        "A;ob1;n;;0;0;0;0;0;0;1;1;1;0;0;0",           // last field not ended
        "A;;n;;0;0;0;0;0;0;1;1;1;0;0;0;",             // no unique name
        "A;../x;n;;0;0;0;0;0;0;1;1;1;0;0;0;",
        "A;a/b;n;;0;0;0;0;0;0;1;1;1;0;0;0;",
        "A;ob1;n;..;0;0;0;0;0;0;1;1;1;0;0;0;",
        "A;ob1;n;sub\\t_p.png;0;0;0;0;0;0;1;1;1;0;0;0;",
    };
    for (const char* b : bad) EXPECT_FALSE(L::parse(b)) << b;
}

TEST(BuildLine, SemicolonInANicknameIsWrittenAsComma) {
    L line;
    line.classAlias = "A";
    line.uniqueName = "ob1";
    line.nickname = "a;b;";
    // Left as it is, the nickname would add two semicolons and push every later field two places
    // on.
    const auto back = L::parse(line.write());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->nickname, "a,b,");
    // Sixteen semicolons split into seventeen pieces, the last one empty.
    EXPECT_EQ(L::split(line.write()).size(), 17u);
}

}  // namespace
