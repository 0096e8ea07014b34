/*
 * Checks Format with tables of input and exact expected output: dates written by pattern, doubles
 * written with two decimals or in the shortest form, and numbers read from the start of a text.
 * Writing and reading are also joined in a round trip that must return the same double. The local
 * date test changes the time zone of the whole process and puts it back afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/text/Format.h"

namespace wk {
namespace {

// std::tm counts years from 1900 and months from 0, so 2024 and March become 124 and 2. The fields
// not set here, such as the weekday, stay zero.
std::tm at(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

TEST(Format, DatePatterns) {
    struct Case {
        std::tm time;
        const char* pattern;
        const char* expected;
    };
    // Upper and lower case matter: MM is the month and mm the minute, HH runs from 0 to 23 and hh
    // from 1 to 12 with no morning or afternoon mark. Text in single quotes is copied, and a
    // doubled quote stands for one quote character.
    const Case cases[] = {
        {at(2024, 3, 7, 14, 5, 9), "yyyy-MM-dd hh:mm:ss", "2024-03-07 02:05:09"},
        {at(2024, 3, 7, 2, 5, 9), "yyyy-MM-dd hh:mm:ss", "2024-03-07 02:05:09"},  // same text in the morning
        {at(2024, 3, 7, 0, 0, 0), "hh", "12"},                                     // midnight
        {at(2024, 3, 7, 12, 30, 0), "hh:mm", "12:30"},                             // noon
        {at(2024, 3, 7, 14, 5, 9), "HH:mm:ss", "14:05:09"},
        {at(2024, 12, 31, 23, 59, 58), "yyyyMMddhhmmss", "20241231115958"},
        {at(2024, 12, 31, 23, 59, 58), "yyyyMMddHHmmss", "20241231235958"},
        {at(2009, 1, 2, 3, 4, 5), "yy/M/d H 'at' h", "09/1/2 3 at 3"},
        {at(2009, 1, 2, 3, 4, 5), "'o''clock' ''", "o'clock '"},
    };
    for (const auto& c : cases) EXPECT_EQ(Format::date(c.time, c.pattern), c.expected) << c.pattern;
}

TEST(Format, LocalDateReadsLocalTime) {
    const char* old = std::getenv("TZ");
    // Copied because setenv() may invalidate the pointer from getenv(). The pointer is used later
    // only to tell an unset TZ from an empty one.
    const std::string saved = old ? old : "";
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(Format::localDate(1700000000, "yyyy-MM-dd HH:mm:ss"), "2023-11-14 22:13:20");
    EXPECT_EQ(Format::localDate(1700000000, "yyyy-MM-dd hh:mm:ss"), "2023-11-14 10:13:20");
    if (old) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    // Changing the variable is not enough by itself; tzset() makes the C library read it again.
    tzset();
}

TEST(Format, TwoDecimals) {
    struct Case {
        double value;
        const char* expected;
    };
    // 0.125 is exact in binary, so it is a true tie and rounds away from zero, to 0.13 or -0.13.
    // 2.675 and 1.005 are stored slightly below their decimal text and so round down. Negative
    // zero keeps its sign here, unlike in shortestDecimal.
    const Case cases[] = {
        {19.921875, "19.92"}, {1.5, "1.50"},   {0, "0.00"},     {-0.0, "-0.00"},     {0.125, "0.13"},
        {0.375, "0.38"},      {-0.125, "-0.13"}, {2.675, "2.67"}, {1.005, "1.00"},     {1.0 / 3, "0.33"},
        {-1.0625, "-1.06"},   {1e21, "1e+21"}, {1234567.891, "1234567.89"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
    };
    for (const auto& c : cases) EXPECT_EQ(Format::fixed2(c.value), c.expected) << c.value;
}

TEST(Format, ShortestDecimalRoundTrips) {
    struct Case {
        double value;
        const char* expected;
    };
    // Uses as few digits as still read back to the same double, which for 0.1 + 0.2 takes 17.
    // Plain notation covers 0.000001 up to below 1e21; outside that range an exponent appears.
    const Case cases[] = {
        {512, "512"},
        {-3, "-3"},
        {51.2, "51.2"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e-7, "1e-7"},
        {0.000001, "0.000001"},
        {1.5e-7, "1.5e-7"},
        {1e21, "1e+21"},
        {123456789012345680000.0, "123456789012345680000"},
        {-0.0, "0"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
        {5e-324, "5e-324"},
    };
    for (const auto& c : cases) EXPECT_EQ(Format::shortestDecimal(c.value), c.expected);

    // Compared for exact equality. 4503599627370497 is 2^52 + 1, so losing its last digit would
    // give another number.
    for (double v : {0.1, 1.0 / 3, 123.456e200, -7.25e-12, 4503599627370497.0})
        EXPECT_EQ(Format::parseLeadingDecimal(Format::shortestDecimal(v)), v);
}

TEST(Format, ParseLeadingDecimal) {
    struct Case {
        const char* text;
        double expected;  // NaN: none
    };
    const double none = std::numeric_limits<double>::quiet_NaN();
    // The longest number at the start counts and the rest is ignored. An exponent without digits
    // is dropped, so "1e" gives 1, while a text with no digits before other characters gives NaN.
    const Case cases[] = {
        {"512", 512},      {"  -3.5;", -3.5}, {"+2", 2},    {"1e-7x", 1e-7}, {"1e", 1},     {".5", 0.5},
        {"5.", 5},         {"12abc", 12},    {"NaN", none}, {"", none},       {"-", none},  {".", none},
        {"e5", none},      {"1e+21", 1e21},  {"1e400", std::numeric_limits<double>::infinity()},
    };
    for (const auto& c : cases) {
        const double got = Format::parseLeadingDecimal(c.text);
        // NaN is not equal even to itself, so EXPECT_EQ would fail on these rows.
        if (std::isnan(c.expected)) EXPECT_TRUE(std::isnan(got)) << c.text;
        else EXPECT_EQ(got, c.expected) << c.text;
    }
}

}  // namespace
}  // namespace wk
