/*
 * Turns a build line into a struct and back. parse splits the text at each ";" and hands the
 * twelve number fields to parseNumber; writeTo joins the fields again and formats the numbers
 * through appendNumber. The two number routines are a pair: a finite value written by one is read
 * back as the same value by the other, while the words for NaN and the infinities all read back as
 * NaN.
 */
#include "script/GameBuildScriptLine.h"

#include "platform/files/PathSafety.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

// Yields one part more than there are ";": "a;b;" gives "a", "b" and an empty last part. The views
// point into the text of line and must not outlive it.
std::vector<std::string_view> GameBuildScriptLine::split(std::string_view line) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = line.find(BUILD_SPLIT_TAG, start);
        if (end == std::string_view::npos) {
            parts.push_back(line.substr(start));
            return parts;
        }
        parts.push_back(line.substr(start, end - start));
        start = end + 1;
    }
}

std::string GameBuildScriptLine::field(std::string_view line, std::size_t index) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < index; ++i) {
        const std::size_t end = line.find(BUILD_SPLIT_TAG, start);
        if (end == std::string_view::npos) return {};
        start = end + 1;
    }
    const std::size_t end = line.find(BUILD_SPLIT_TAG, start);
    // Text after the last ";" is no field: in "a;b" field 0 is "a" and field 1 is empty.
    if (end == std::string_view::npos) return {};
    return std::string(line.substr(start, end - start));
}

std::optional<GameBuildScriptLine> GameBuildScriptLine::parse(std::string_view line) {
    const std::vector<std::string_view> f = split(line);
    // Sixteen ended fields split into seventeen parts, the last being whatever follows the final
    // ";". Further parts are ignored.
    if (f.size() < FIELD_COUNT + 1) return std::nullopt;  // the last field also ends with ";"
    GameBuildScriptLine out;
    out.classAlias = f[0];
    out.uniqueName = f[1];
    out.nickname = f[2];
    out.clonedTexturePath = f[3];
    if (!wk::isPlainFileName(out.uniqueName)) return std::nullopt;
    if (!out.clonedTexturePath.empty() && !wk::isPlainFileName(out.clonedTexturePath)) return std::nullopt;
    for (std::size_t i = 0; i < 3; ++i) {
        // Fields 4 to 15 lie in groups of three, so i = 1 reads the second values from fields 5,
        // 8, 11 and 14. A field that is no number becomes NaN and does not reject the line.
        out.position[i] = parseNumber(f[4 + i]);
        out.rotation[i] = parseNumber(f[7 + i]);
        out.scale[i] = parseNumber(f[10 + i]);
        out.colorOffset[i] = parseNumber(f[13 + i]);
    }
    return out;
}

std::string GameBuildScriptLine::write() const {
    std::string out;
    out.reserve(128);
    writeTo(out);
    return out;
}

void GameBuildScriptLine::writeTo(std::string& out) const {
    out += classAlias;
    out += BUILD_SPLIT_TAG;
    out += uniqueName;
    out += BUILD_SPLIT_TAG;
    // Nothing is escaped, so a ";" written here would shift every later field. The other texts go
    // out unchanged and must hold none.
    for (char c : nickname) out += c == BUILD_SPLIT_TAG ? ',' : c;
    out += BUILD_SPLIT_TAG;
    out += clonedTexturePath;
    out += BUILD_SPLIT_TAG;
    for (const auto* group : {&position, &rotation, &scale, &colorOffset})
        for (double v : *group) {
            appendNumber(out, v);
            out += BUILD_SPLIT_TAG;
        }
}

std::string GameBuildScriptLine::formatNumber(double value) {
    std::string out;
    appendNumber(out, value);
    return out;
}

void GameBuildScriptLine::appendNumber(std::string& out, double value) {
    if (std::isnan(value)) {
        out += "NaN";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-Infinity" : "Infinity";
        return;
    }
    if (value == 0.0) {  // also -0
        out += '0';
        return;
    }
    if (value < 0) {
        out += '-';
        value = -value;
    }
    // Shortest round-trip digits d1.d2...dk and exponent e: value = 0.d1...dk x 10^n, n = e + 1.
    char buf[64];
    // Without a precision, to_chars gives the shortest digits that read back exactly, at most 17
    // for a double, so both buffers are large enough. 1500 gives "1.5e+03", hence digits "15", k =
    // 2, e = 3 and n = 4, and two zeros are added below.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
    const std::size_t ePos = sci.find('e');
    char digits[32];
    int k = 0;
    for (std::size_t i = 0; i < ePos; ++i)
        if (isDigit(sci[i])) digits[k++] = sci[i];
    while (k > 1 && digits[k - 1] == '0') --k;
    const int e = std::atoi(std::string(sci.substr(ePos + 1)).c_str());
    const int n = e + 1;

    if (k <= n && n <= 21) {
        out.append(digits, static_cast<std::size_t>(k));
        out.append(static_cast<std::size_t>(n - k), '0');
    } else if (0 < n && n <= 21) {
        // The point falls inside the digits: 12.5 has digits "125" and n = 2, giving "12", the
        // point and "5".
        out.append(digits, static_cast<std::size_t>(n));
        out += '.';
        out.append(digits + n, static_cast<std::size_t>(k - n));
    } else if (-6 < n && n <= 0) {
        // 0.00025 has digits "25" and n = -3, so three zeros stand between the point and the
        // digits.
        out += "0.";
        out.append(static_cast<std::size_t>(-n), '0');
        out.append(digits, static_cast<std::size_t>(k));
    } else {
        // The exponent written is n - 1: 1.5e21 has n = 22 and becomes "1.5e+21".
        out += digits[0];
        if (k > 1) {
            out += '.';
            out.append(digits + 1, static_cast<std::size_t>(k - 1));
        }
        out += 'e';
        out += n - 1 < 0 ? '-' : '+';
        out += std::to_string(std::abs(n - 1));
    }
}

double GameBuildScriptLine::parseNumber(std::string_view text) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t numberStart = i;
    std::size_t digitCount = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++digitCount;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) ++i, ++digitCount;
    }
    // Digits on both sides of the point are counted, so "5." and ".5" are numbers while "." and
    // "-" are not.
    if (digitCount == 0) return kNaN;
    std::size_t end = i;
    bool negativeExponent = false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // The exponent counts only when a digit follows it, so "12em" reads as 12 and "1e-3" as
        // 0.001.
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            negativeExponent = text[j] == '-';
            ++j;
        }
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j])) ++j;
            end = j;
        }
    }
    // Only the checked decimal text reaches the converter, so it never sees "inf" or hex.
    const std::string_view number = text.substr(numberStart, end - numberStart);
    double value = 0.0;
    const auto res = std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
        // from_chars leaves value untouched when out of range, so the result is chosen here:
        // "1e400" becomes infinity and "1e-400" zero.
        value = negativeExponent ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (res.ec != std::errc()) {
        return kNaN;
    }
    return negative ? -value : value;
}
