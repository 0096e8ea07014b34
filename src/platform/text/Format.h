#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace wk {

// Text formats of dates and numbers shared by the screens.
class Format {
public:
    // Date by a pattern of letter runs: yyyy (yy: last two digits), MM (M), dd (d), HH 00..23 (H),
    // hh 01..12 without an AM/PM mark (h), mm (m), ss (s); any other character is copied, and text
    // inside single quotes is copied literally ('' is a quote). "yyyy-MM-dd hh:mm:ss",
    // "yyyyMMddhhmmss".
    static std::string date(const std::tm& time, std::string_view pattern);
    // The same for a moment in local time.
    static std::string localDate(std::time_t moment, std::string_view pattern);

    // Fixed notation with two decimals, exact halves rounded away from zero: 19.921875 -> "19.92",
    // 0.125 -> "0.13", 1.005 -> "1.00" (it is below 1.005 in binary). Magnitudes from 1e21 on, NaN
    // and infinities as shortestDecimal does.
    static std::string fixed2(double value);

    // The shortest decimal text that reads back to the same double: 512, -3, 51.2,
    // 0.30000000000000004, 1e-7, 1e+21, "NaN", "Infinity", "-Infinity"; -0 gives "0".
    static std::string shortestDecimal(double value);

    // The longest leading decimal number (white space skipped, optional sign, digits, fraction,
    // exponent) as a double; NaN when there is none.
    static double parseLeadingDecimal(std::string_view text);
};

}  // namespace wk
