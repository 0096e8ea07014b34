/*
 * Converts between raw text and the HTML subset: one direction escapes markup characters in a
 * single pass, the other runs the styled-text parser and flattens its result to one line.
 */
#include "platform/text/Html.h"

#include "platform/text/StyledText.h"

namespace wk {

std::string escapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string htmlToPlainLine(std::string_view html) {
    const std::string plain = StyledText::fromHtml(html, TextStyle{}).plainTextUtf8();
    std::string out;
    out.reserve(plain.size());
    // Bytes of multi-byte UTF-8 characters are 0x80 or above, so none is mistaken for a space
    // here.
    for (char c : plain) {
        const bool space = c == '\n' || c == '\r' || c == '\t' || c == ' ';
        if (space) {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

}  // namespace wk
