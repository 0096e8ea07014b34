/*
 * Formats dates and numbers as text and reads numbers back, keeping no state between calls. A
 * moment in local time is first broken into calendar fields and then goes through the same pattern
 * walker as a ready-made date. Two-decimal output hands values it can't lay out in fixed form to
 * the shortest-text routine, so both agree on huge and non-finite values. Parsing takes the
 * longest numeric prefix and reports a missing number as NaN, so callers have to test for that.
 */
#include "platform/text/Format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace wk {

namespace {

// Width is a minimum: padded(7, 2) gives "07", while padded(2024, 1) keeps all four digits. The
// sign goes in front of the zeros and is not counted in the width.
std::string padded(int value, int width) {
    std::string s = std::to_string(value < 0 ? -value : value);
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
    return value < 0 ? "-" + s : s;
}

}  // namespace

std::string Format::date(const std::tm& t, std::string_view pattern) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size();) {
        const char ch = pattern[i];
        if (ch == '\'') {
            // Quoted literal text; '' stands for one quote.
            if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
                // An empty pair of quotes outside quoted text yields one quote, so it has to be
                // tested before a quoted section is opened.
                out += '\'';
                i += 2;
                continue;
            }
            std::size_t j = i + 1;
            while (j < pattern.size()) {
                if (pattern[j] == '\'') {
                    if (j + 1 < pattern.size() && pattern[j + 1] == '\'') {
                        out += '\'';
                        j += 2;
                        continue;
                    }
                    break;
                }
                out += pattern[j++];
            }
            // Steps past the closing quote. When the quote is never closed, j is already at the
            // end, so the rest of the pattern was copied literally and the loop ends.
            i = j + 1;
            continue;
        }
        // A run of the same letter is one field and its length is the minimum width. Other
        // characters are grouped the same way and copied back n times.
        std::size_t n = 1;
        while (i + n < pattern.size() && pattern[i + n] == ch) ++n;
        const int w = static_cast<int>(n);
        switch (ch) {
            case 'y': {
                const int year = t.tm_year + 1900;
                // Only a run of exactly two shortens the year: 2024 gives "24" for yy, but "2024"
                // for y, yyy and yyyy.
                out += n == 2 ? padded(year % 100, 2) : padded(year, w);
                break;
            }
            case 'M': out += padded(t.tm_mon + 1, w); break;
            case 'd': out += padded(t.tm_mday, w); break;
            case 'H': out += padded(t.tm_hour, w); break;
            // Hours 0 and 12 both show as 12, and 13 shows as 1.
            case 'h': out += padded(t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12, w); break;
            case 'm': out += padded(t.tm_min, w); break;
            case 's': out += padded(t.tm_sec, w); break;
            default: out.append(n, ch); break;
        }
        i += n;
    }
    return out;
}

std::string Format::localDate(std::time_t moment, std::string_view pattern) {
    std::tm t{};
    localtime_r(&moment, &t);
    return date(t, pattern);
}

std::string Format::fixed2(double v) {
    if (!std::isfinite(v) || std::fabs(v) >= 1e21) return shortestDecimal(v);
    // printf rounds the exact binary value, which is right except for exact halves at the third
    // decimal, where it rounds to even; those are multiples of 1/8, so they are easy to find.
    const double eighths = v * 8.0;
    // For 0.125, eighths is 1 and thousandths is 125, which ends in 5, so floor(12.5) + 1 = 13
    // gives "0.13". For 0.25 thousandths is 250, so printf handles it. Working on the magnitude
    // and adding the sign afterwards makes -0.125 round to "-0.13".
    if (eighths == std::floor(eighths)) {
        const double thousandths = std::fabs(v) * 1000.0;
        if (std::fmod(thousandths, 10.0) == 5.0) {
            const double up = (std::floor(std::fabs(v) * 100.0) + 1.0) / 100.0;
            char buf[64];
            std::snprintf(buf, sizeof buf, "%s%.2f", v < 0 ? "-" : "", up);
            return buf;
        }
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

std::string Format::shortestDecimal(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    // Negative zero compares equal to zero, so it leaves here without a sign.
    if (v == 0.0) return "0";

    // Shortest digits and exponent, then laid out like a script engine's number-to-text.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
    // to_chars writes no terminator; the copy into a string supplies the one atoi relies on below.
    const std::string sci(buf, res.ptr);
    const std::size_t e = sci.find('e');
    std::string digits = sci.substr(0, e);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    const int exp10 = std::atoi(sci.c_str() + e + 1);
    const int k = static_cast<int>(digits.size());
    // For 51.2 the scientific text is 5.12e+01, so digits is "512", k is 3 and n is 2, which puts
    // the point after "51".
    const int n = exp10 + 1;  // position of the decimal point after the first n digits

    std::string out = v < 0 ? "-" : "";
    // Whole numbers are filled up with zeros: 1500 has digits "15" and n = 4, so two zeros follow.
    if (k <= n && n <= 21) {
        out += digits + std::string(static_cast<std::size_t>(n - k), '0');
    } else if (0 < n && n <= 21) {
        out += digits.substr(0, static_cast<std::size_t>(n)) + "." + digits.substr(static_cast<std::size_t>(n));
    } else if (-6 < n && n <= 0) {
        // 0.00025 has digits "25" and n = -3, giving three zeros after the point. 1e-7 has n = -6
        // and falls through to exponent form.
        out += "0." + std::string(static_cast<std::size_t>(-n), '0') + digits;
    } else {
        out += digits.substr(0, 1);
        if (k > 1) out += "." + digits.substr(1);
        out += "e";
        out += n - 1 >= 0 ? "+" : "-";
        out += std::to_string(std::abs(n - 1));
    }
    return out;
}

double Format::parseLeadingDecimal(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                               text[i] == '\f' || text[i] == '\v'))
        ++i;
    const std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t intStart = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    std::size_t digits = i - intStart;
    if (i < text.size() && text[i] == '.') {
        const std::size_t f = ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        digits += i - f;
        if (i - f == 0 && digits == 0) return std::nan("");
    }
    // A sign or a point alone is not a number, but ".5" and "5." are, since digits on either side
    // count.
    if (digits == 0) return std::nan("");
    // An exponent counts only when it has digits.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        const std::size_t ed = j;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
        // Without exponent digits i stays before the 'e', so "2em" reads as 2.
        if (j > ed) i = j;
    }
    std::string number(text.substr(start, i - start));
    // from_chars rejects a leading plus sign, though this method accepts one.
    if (number[0] == '+') number.erase(0, 1);
    double value = 0.0;
    const auto r = std::from_chars(number.data(), number.data() + number.size(), value);
    // from_chars leaves value untouched when out of range, so strtod supplies the overflow or
    // underflow result, such as infinity for "1e400".
    if (r.ec == std::errc::result_out_of_range) return std::strtod(number.c_str(), nullptr);
    return value;
}

}  // namespace wk
