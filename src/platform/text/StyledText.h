#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/text/Html.h"
#include "platform/text/TextFormat.h"

namespace wk {

// One run of text in one style.
struct TextSpan {
    std::u32string text;
    TextStyle style;
};

// One paragraph: the text between two line breaks. bullet marks an <li> item; byTag marks a
// paragraph that a tag (<br>, <li>, </li>) rather than a "\n" started, which a single-line
// block joins to the one before.
struct TextParagraph {
    std::vector<TextSpan> spans;
    bool bullet = false;
    bool byTag = false;
    TextAlign align = TextAlign::Left;
    TextStyle style;  // style at the paragraph's start: gives an empty line its height
};

// Text made of paragraphs of styled runs, from plain text or from the HTML subset:
// <font color='#rrggbb' size='N' face='F'> (hex in either case, N a real number), <b>, <u>,
// <li>, <br>, "\n" (and "\r") line breaks, the entities &lt; &gt; &amp; &quot; &apos; and
// numeric &#N; / &#xH;. Unknown tags are ignored and unclosed tags are tolerated (they last
// to the end). Bytes are UTF-8; invalid sequences become U+FFFD.
class StyledText {
public:
    static StyledText fromPlain(std::string_view text, const TextStyle& base);
    static StyledText fromHtml(std::string_view html, const TextStyle& base);
    // As fromPlain, but keeps the storage of one line in one style: a clock's text changes
    // every second without allocating.
    void assignPlain(std::string_view text, const TextStyle& base);

    const std::vector<TextParagraph>& paragraphs() const { return paragraphs_; }
    std::vector<TextParagraph>& paragraphs() { return paragraphs_; }
    // The characters without styles; paragraphs joined by "\n".
    std::u32string plainText() const;
    std::string plainTextUtf8() const;
    bool empty() const;

private:
    std::vector<TextParagraph> paragraphs_;
};

// UTF-8 helpers shared by the text code.
std::u32string utf8ToUtf32(std::string_view text);
void utf8ToUtf32(std::string_view text, std::u32string& out);  // into out's storage
std::string utf32ToUtf8(std::u32string_view text);

}  // namespace wk
