/*
 * Turns UTF-8 plain text or HTML into paragraphs of styled runs. The HTML parser cuts its input
 * into text pieces and tags, keeps a stack of the styles set by open tags, and feeds each piece
 * with the current style to a builder that decides where paragraphs and spans begin. Entities are
 * decoded only after the tags have been cut out, so an escaped '<' can't start a tag. The UTF-8
 * converters replace malformed input with U+FFFD instead of failing, so later steps see only valid
 * code points.
 */
#include "platform/text/StyledText.h"

#include <cctype>
#include <cstdlib>

#include "platform/text/Format.h"

namespace wk {

std::u32string utf8ToUtf32(std::string_view s) {
    std::u32string out;
    utf8ToUtf32(s, out);
    return out;
}

void utf8ToUtf32(std::string_view s, std::u32string& out) {
    out.clear();
    // One byte yields at most one code point, so the byte count is enough room. clear() before it
    // keeps the capacity, which is what lets a caller reuse out without allocating.
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        int len = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            cp = c;
            len = 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            len = 4;
        }
        // A stray continuation byte leaves len at 0 and a sequence cut off by the end of the text
        // fails the length test, so the loop below never reads past s. For C3 A9 the lead gives 3,
        // and (3 << 6) | 0x29 is U+00E9.
        bool ok = len > 0 && i + len <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past the Unicode range are refused.
        static const char32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
        // C0 80 would decode to 0, below the two-byte minimum of 0x80, and is refused. The test of
        // ok comes first because minimum is meant for lengths 1 to 4.
        if (ok && (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (!ok) {
            out.push_back(U'\uFFFD');
            // Only the one bad byte is skipped, so a good character behind it survives: C3 41
            // gives U+FFFD and then 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
}

std::string utf32ToUtf8(std::u32string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char32_t cp : s) {
        // Replacing bad values first means the branches below encode only valid code points, in
        // one to four bytes.
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = U'\uFFFD';
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

namespace {

// Largest size a text may ask for: bigger requests from stored HTML would only exhaust memory.
constexpr double maxTextSize = 1024.0;

// Builds paragraphs from text pieces and break requests.
class Builder {
public:
    // Opens the first paragraph at once, so out_.back() is valid in every other method. Even empty
    // input therefore produces one paragraph.
    explicit Builder(std::vector<TextParagraph>& out, const TextStyle& base) : out_(out) { open(base, false); }

    void text(std::u32string_view chars, const TextStyle& style) {
        for (std::size_t i = 0; i < chars.size(); ++i) {
            const char32_t c = chars[i];
            if (c == U'\r' || c == U'\n') {
                // A "\r\n" pair counts as one break.
                if (c == U'\r' && i + 1 < chars.size() && chars[i + 1] == U'\n') ++i;
                // A newline uses up the break owed by an </li>, so "</li>\n" starts one new
                // paragraph and not two. That paragraph counts as started by a newline, not by a
                // tag.
                pendingBreak_ = false;
                open(style, false);
                continue;
            }
            // The break after a list item is opened only when more text arrives, so a closing
            // </li> at the very end adds no empty line.
            if (pendingBreak_) {
                pendingBreak_ = false;
                open(style, true);
            }
            TextParagraph& p = out_.back();
            // A paragraph may have been opened before a tag changed the style, so its first
            // character decides its alignment and style.
            if (!hasText(p)) {
                p.align = style.align;
                p.style = style;
            }
            // Runs split by tags that left the style unchanged are joined again: "a<b></b>b"
            // becomes one span.
            if (p.spans.empty() || !(p.spans.back().style == style)) p.spans.push_back({{}, style});
            p.spans.back().text.push_back(c);
        }
    }

    void lineBreakTag(const TextStyle& style) {
        // The break owed by an </li> merges with this one, so "</li><br>" moves down a single
        // line.
        pendingBreak_ = false;
        open(style, true);
    }

    void listItemStart(const TextStyle& style) {
        // An empty paragraph is reused for the item, so an <li> at the start of the text or right
        // after a <br> leaves no blank line above it.
        if (hasText(out_.back()) || pendingBreak_) open(style, true);
        pendingBreak_ = false;
        out_.back().bullet = true;
    }

    void listItemEnd() { pendingBreak_ = true; }

private:
    static bool hasText(const TextParagraph& p) {
        for (const auto& s : p.spans)
            if (!s.text.empty()) return true;
        return false;
    }

    void open(const TextStyle& style, bool byTag) {
        TextParagraph p;
        p.byTag = byTag;
        p.align = style.align;
        p.style = style;
        out_.push_back(std::move(p));
    }

    // Refers to the caller's vector, which has to outlive the builder.
    std::vector<TextParagraph>& out_;
    bool pendingBreak_ = false;
};

std::string lower(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

// Decodes the entities in s; anything that is not a known entity stays as written.
std::u32string decodeEntities(std::string_view s) {
    // Collects UTF-8 and converts once at the end, so multi-byte characters can be copied byte by
    // byte.
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '&') {
            out += s[i];
            continue;
        }
        const std::size_t semi = s.find(';', i + 1);
        // With no semicolon within ten characters the ampersand is ordinary text, as in "a & b".
        // The limit also keeps numeric entities to eight digits at most, so strtoul below can't
        // overflow.
        if (semi == std::string_view::npos || semi - i > 10) {
            out += '&';
            continue;
        }
        // Lower-casing makes "&LT;" and "&#X41;" work like their lower-case forms.
        const std::string name = lower(s.substr(i + 1, semi - i - 1));
        std::string rep;
        if (name == "lt") rep = "<";
        else if (name == "gt") rep = ">";
        else if (name == "amp") rep = "&";
        else if (name == "quot") rep = "\"";
        else if (name == "apos") rep = "'";
        else if (name == "nbsp") rep = "\xC2\xA0";
        else if (name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x';
            const std::string digits = name.substr(hex ? 2 : 1);
            bool valid = !digits.empty();
            // The digits are checked one by one because strtoul would also accept signs and white
            // space, or stop at the first bad character.
            for (char c : digits) valid = valid && (hex ? std::isxdigit(static_cast<unsigned char>(c)) : std::isdigit(static_cast<unsigned char>(c)));
            if (valid) {
                const unsigned long v = std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10);
                const char32_t cp = (v == 0 || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) ? U'\uFFFD' : static_cast<char32_t>(v);
                rep = utf32ToUtf8(std::u32string(1, cp));
            }
        }
        // Only the ampersand is written and scanning goes on right after it, so an entity inside
        // the rejected stretch is still found: "&&lt;" gives "&<".
        if (rep.empty()) {
            out += '&';
            continue;
        }
        out += rep;
        // Continues after the semicolon without looking at the replacement again, so "&amp;lt;"
        // yields the text "&lt;" and not "<".
        i = semi;
    }
    return utf8ToUtf32(out);
}

struct Tag {
    std::string name;
    bool closing = false;
    std::vector<std::pair<std::string, std::string>> attributes;

    // Returns the first match when a key is repeated, or null when it is absent. The key has to be
    // in lower case, and the pointer lives as long as the tag.
    const std::string* attribute(std::string_view key) const {
        for (const auto& [k, v] : attributes)
            if (k == key) return &v;
        return nullptr;
    }
};

// Parses the tag between '<' and '>' (exclusive).
Tag parseTag(std::string_view body) {
    Tag t;
    std::size_t i = 0;
    auto skipSpace = [&] {
        while (i < body.size() && std::isspace(static_cast<unsigned char>(body[i]))) ++i;
    };
    skipSpace();
    if (i < body.size() && body[i] == '/') {
        t.closing = true;
        ++i;
    }
    // The name ends at the first character that is not a letter or digit. For "!--" it is empty,
    // which the caller treats as an unknown tag.
    const std::size_t ns = i;
    while (i < body.size() && (std::isalnum(static_cast<unsigned char>(body[i])))) ++i;
    t.name = lower(body.substr(ns, i - ns));
    while (i < body.size()) {
        skipSpace();
        const std::size_t ks = i;
        // A key also stops at '/', so the slash in "br /" yields an empty key and is stepped over
        // below. A key without '=' is stored with an empty value.
        while (i < body.size() && !std::isspace(static_cast<unsigned char>(body[i])) && body[i] != '=' && body[i] != '/')
            ++i;
        std::string key = lower(body.substr(ks, i - ks));
        skipSpace();
        std::string value;
        if (i < body.size() && body[i] == '=') {
            ++i;
            skipSpace();
            if (i < body.size() && (body[i] == '\'' || body[i] == '"')) {
                const char q = body[i++];
                const std::size_t vs = i;
                while (i < body.size() && body[i] != q) ++i;
                value = std::string(body.substr(vs, i - vs));
                if (i < body.size()) ++i;
            } else {
                const std::size_t vs = i;
                while (i < body.size() && !std::isspace(static_cast<unsigned char>(body[i]))) ++i;
                value = std::string(body.substr(vs, i - vs));
            }
        }
        if (!key.empty()) t.attributes.emplace_back(std::move(key), utf32ToUtf8(decodeEntities(value)));
        else if (i < body.size()) ++i;  // stray character such as a self-closing '/'
    }
    return t;
}

std::optional<std::uint32_t> parseColour(std::string_view v) {
    // Accepts exactly '#' and six hex digits, shifted in four bits at a time: "#ff8000" gives
    // 0xFF8000. Anything else gives no value, and the caller keeps the colour in force.
    if (v.size() != 7 || v[0] != '#') return std::nullopt;
    std::uint32_t c = 0;
    for (std::size_t i = 1; i < 7; ++i) {
        const char ch = v[i];
        int d;
        if (ch >= '0' && ch <= '9') d = ch - '0';
        else if (ch >= 'a' && ch <= 'f') d = ch - 'a' + 10;
        else if (ch >= 'A' && ch <= 'F') d = ch - 'A' + 10;
        else return std::nullopt;
        c = (c << 4) | static_cast<std::uint32_t>(d);
    }
    return c;
}

}  // namespace

StyledText StyledText::fromPlain(std::string_view text, const TextStyle& base) {
    StyledText st;
    Builder b(st.paragraphs_, base);
    b.text(utf8ToUtf32(text), base);
    return st;
}

void StyledText::assignPlain(std::string_view text, const TextStyle& base) {
    // Empty text is left to fromPlain, which builds a paragraph without spans for it; the quick
    // path needs exactly one span to refill.
    const bool oneLine = !text.empty() && text.find_first_of("\r\n") == std::string_view::npos;
    if (!oneLine || paragraphs_.size() != 1 || paragraphs_.front().spans.size() != 1) {
        *this = fromPlain(text, base);
        return;
    }
    // What fromPlain builds for one line: one paragraph of one span in the base style.
    TextParagraph& p = paragraphs_.front();
    p.bullet = false;
    p.byTag = false;
    p.align = base.align;
    p.style = base;
    p.spans.front().style = base;
    utf8ToUtf32(text, p.spans.front().text);
}

// textStart marks the first character not yet handed to the builder, while i searches for the next
// tag. Characters that turn out not to begin a tag simply stay in the pending text.
StyledText StyledText::fromHtml(std::string_view html, const TextStyle& base) {
    StyledText st;
    Builder b(st.paragraphs_, base);
    // Open tags with the style each one set; a close tag drops back to the style before its
    // nearest open tag of the same name, and a close tag with no open one is ignored.
    std::vector<std::pair<std::string, TextStyle>> stack;
    auto current = [&]() -> const TextStyle& { return stack.empty() ? base : stack.back().second; };

    std::size_t i = 0, textStart = 0;
    auto flush = [&](std::size_t end) {
        if (end > textStart) b.text(decodeEntities(html.substr(textStart, end - textStart)), current());
    };
    while (i < html.size()) {
        // A '<' starts a tag only before a letter, '/' or '!', so "1 < 2" stays as written.
        if (html[i] != '<' || i + 1 >= html.size() ||
            !(std::isalpha(static_cast<unsigned char>(html[i + 1])) || html[i + 1] == '/' || html[i + 1] == '!')) {
            ++i;
            continue;
        }
        // Find the tag's end, honouring quoted attribute values.
        std::size_t j = i + 1;
        char quote = 0;
        // A '>' inside quotes does not end the tag, as in face='a>b'.
        while (j < html.size() && (quote || html[j] != '>')) {
            if (quote && html[j] == quote) quote = 0;
            else if (!quote && (html[j] == '\'' || html[j] == '"')) quote = html[j];
            ++j;
        }
        if (j >= html.size()) break;  // no end: the rest is text
        flush(i);
        const Tag tag = parseTag(html.substr(i + 1, j - i - 1));
        i = textStart = j + 1;

        if (tag.closing) {
            // An </li> asks for a break even when no <li> is open.
            if (tag.name == "li") b.listItemEnd();
            for (std::size_t k = stack.size(); k-- > 0;) {
                if (stack[k].first == tag.name) {
                    // Tags opened inside the closed one go with it: in "<b><u>x</b>y" the y is
                    // neither bold nor underlined, and a later </u> finds nothing to close.
                    stack.resize(k);
                    break;
                }
            }
            continue;
        }
        if (tag.name == "br") {
            b.lineBreakTag(current());
            continue;
        }
        // Taken as a copy, because current() refers into the stack and the emplace_back below may
        // move its elements.
        TextStyle s = current();
        if (tag.name == "font") {
            if (const auto* c = tag.attribute("color"))
                if (auto v = parseColour(*c)) s.colour = *v;
            if (const auto* z = tag.attribute("size")) {
                const double v = Format::parseLeadingDecimal(*z);
                // A signed size is relative to the enclosing one: "+2" inside size 12 gives 14.
                const bool relative = !z->empty() && ((*z)[0] == '+' || (*z)[0] == '-');
                const double size = relative ? s.size + v : v;
                // NaN from an unreadable size fails this comparison too, so the enclosing size
                // stays. "-20" inside size 12 would give -8 and is ignored as well, while "5000"
                // is capped at 1024.
                if (size > 0.0) s.size = std::min(size, maxTextSize);
            }
            if (const auto* f = tag.attribute("face")) s.font = *f;
        } else if (tag.name == "b") {
            s.bold = true;
        } else if (tag.name == "u") {
            s.underline = true;
        } else if (tag.name == "li") {
            b.listItemStart(s);
        } else {
            continue;  // unknown tags change nothing
        }
        // Pushed even if no attribute was usable, so that the matching close tag removes this
        // entry and not an outer one of the same name.
        stack.emplace_back(tag.name, s);
    }
    textStart = std::min(textStart, html.size());
    flush(html.size());
    return st;
}

// Bullets are only flags on paragraphs and do not appear in the result.
std::u32string StyledText::plainText() const {
    std::u32string out;
    for (std::size_t i = 0; i < paragraphs_.size(); ++i) {
        if (i) out.push_back(U'\n');
        for (const auto& s : paragraphs_[i].spans) out += s.text;
    }
    return out;
}

std::string StyledText::plainTextUtf8() const { return utf32ToUtf8(plainText()); }

bool StyledText::empty() const {
    // Two paragraphs hold a line break between them, so "\n" alone is not empty and still takes up
    // height.
    if (paragraphs_.size() > 1) return false;
    for (const auto& p : paragraphs_)
        for (const auto& s : p.spans)
            if (!s.text.empty()) return false;
    return true;
}

}  // namespace wk
