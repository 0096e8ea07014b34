/*
 * Reads words as plain text: a bracketed keyword, the parameter after it, and options in braces.
 * The tests that take a pointer treat null as no words and return false. firstNumberOption builds
 * on scanOptions, which uses readNumber to tell numbers from other options.
 */
#include "say/Keyword.h"

#include "platform/text/Format.h"

bool Keyword::bHasKeyword(const std::string* words) { return words && words->find('[') != std::string::npos; }

bool Keyword::bHasKeywordOf(const std::string* words, std::string_view keyword) {
    return words && words->find(keyword) != std::string::npos;
}

bool Keyword::bHasParamOf(const std::string* words, std::string_view param) { return bHasKeywordOf(words, param); }

std::string Keyword::getKeywordParam(const std::string& words) {
    const std::size_t close = words.find(']');
    return close == std::string::npos ? words : words.substr(close + 1);
}

double Keyword::readNumber(std::string_view text) { return wk::Format::parseLeadingDecimal(text); }

bool Keyword::readNonZeroParam(const std::string& words, double& out) {
    const double v = readNumber(getKeywordParam(words));
    // v == v is false only for NaN, so this rejects a missing number as well as 0.
    if (!(v == v) || v == 0.0) return false;
    out = v;
    return true;
}

std::vector<std::string> Keyword::splitList(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        // Empty parts are kept: "a,,b" gives three parts, and empty text gives one empty part.
        parts.emplace_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return parts;
}

std::vector<Keyword::Option> Keyword::scanOptions(std::string_view words, std::string* rest) {
    std::vector<Option> options;
    std::string remaining(words);
    while (true) {
        const std::size_t open = remaining.find('{');
        const std::size_t close = remaining.find('}');
        // A "}" before the first "{" would leave nothing to remove, and the scan would never end.
        if (open == std::string::npos || close == std::string::npos || close < open) break;
        Option option;
        option.text = remaining.substr(open + 1, close - open - 1);
        // Earlier groups are already gone by now: in "[run]{auto-cycle}{1.50}" both options get
        // position 5.
        option.position = open;
        option.number = readNumber(option.text);
        remaining.erase(open, close - open + 1);
        options.push_back(std::move(option));
    }
    if (rest) *rest = std::move(remaining);
    return options;
}

std::string Keyword::firstNumberOption(std::string_view words) {
    // "{auto-cycle}" reads as NaN and is passed over, so "{auto-cycle}{1.50}" returns "{1.50}".
    for (const Option& option : scanOptions(words))
        if (option.bNumber()) return "{" + option.text + "}";
    return {};
}
