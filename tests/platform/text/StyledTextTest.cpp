/*
 * Checks how HTML-like or plain text becomes StyledText, a list of paragraphs that hold spans of
 * styled text. Structure is compared through outline(), which drops styles, while colour, size and
 * weight are checked on the spans. Parsing starts from base(), and broken markup must never fail:
 * it is ignored or kept as text. Further tests cover escaping, flattening to one log line, UTF-8
 * conversion and replacing text in place.
 */
#include <gtest/gtest.h>

#include "platform/text/StyledText.h"

namespace wk {
namespace {

// Style in force outside any tag. Spans that still equal it show that a bad attribute or a stray
// tag changed nothing.
TextStyle base() {
    TextStyle s;
    s.size = 14;
    s.colour = 0xFFFFFF;
    return s;
}

// Lines of the parsed text, with a "*" before bullet items.
std::string outline(const StyledText& t) {
    std::string out;
    for (std::size_t i = 0; i < t.paragraphs().size(); ++i) {
        if (i) out += "|";
        const auto& p = t.paragraphs()[i];
        if (p.bullet) out += "*";
        for (const auto& s : p.spans) out += utf32ToUtf8(s.text);
    }
    return out;
}

TEST(StyledText, HtmlStructureTable) {
    struct Case {
        const char* html;
        const char* expected;
    };
    // "\r\n" is one break, not two. A "<" followed by a space stays text, and so does an unknown
    // entity, while an unknown tag vanishes and leaves its content. A list item starts its own
    // line, so a line break just before <li> adds no empty paragraph.
    const Case cases[] = {
        {"plain", "plain"},
        {"", ""},
        {"a\nb", "a|b"},
        {"a\r\nb\rc", "a|b|c"},
        {"a<br>b<br/>c", "a|b|c"},
        {"&lt;b&gt; &amp; &quot;q&quot; &apos;s&apos;", "<b> & \"q\" 's'"},
        {"&#65;&#x42;&unknown; & alone", "AB&unknown; & alone"},
        {"a < b > c", "a < b > c"},
        {"<unknown attr='1'>x</unknown><p>y</p>", "xy"},
        {"<font color='#ff0000'>REC\n<li><font color='#00c0c0'>name</font></li>\n<li>clip</li>",
         "REC|*name|*clip"},
        {"<li>A</li><li>B</li>tail", "*A|*B|tail"},
        {"head<li>item", "head|*item"},
        {"<b>never closed", "never closed"},
        {"<font color='#123456'", "<font color='#123456'"},  // no end: text
        {"x<font color='a>b'>y", "xy"},                       // quotes hide the '>'
        {"1#2024#\n<u>desc</u>", "1#2024#|desc"},
    };
    for (const auto& c : cases) EXPECT_EQ(outline(StyledText::fromHtml(c.html, base())), c.expected) << c.html;
}

TEST(StyledText, FontAttributesAndNesting) {
    const auto t = StyledText::fromHtml(
        "<font color='#F077f0' size='30.23'>S:<b>1</b></font><u>,</u><font color='#zz0000' size='x'>L</font>"
        "<FONT COLOR=\"#00ff00\">G</FONT></b>end",
        base());
    ASSERT_EQ(t.paragraphs().size(), 1u);
    const auto& spans = t.paragraphs()[0].spans;
    // The spans are "S:", "1", ",", "L", "G" and "end": each change of style starts a new one.
    ASSERT_EQ(spans.size(), 6u);
    EXPECT_EQ(spans[0].style.colour, 0xF077F0u);
    EXPECT_DOUBLE_EQ(spans[0].style.size, 30.23);  // never rounded
    EXPECT_FALSE(spans[0].style.bold);
    EXPECT_TRUE(spans[1].style.bold);
    // The bold tag inside the font tag changes only the weight; colour is inherited from the
    // enclosing tag.
    EXPECT_EQ(spans[1].style.colour, 0xF077F0u);
    EXPECT_TRUE(spans[2].style.underline);
    EXPECT_EQ(spans[2].style.colour, 0xFFFFFFu);
    EXPECT_EQ(spans[3].style, base());  // bad colour and size are ignored
    EXPECT_EQ(spans[4].style.colour, 0x00FF00u);
    EXPECT_EQ(spans[5].style, base());  // a stray close tag changes nothing
}

TEST(StyledText, SizesAreBoundedAndRelativeSizesAdd) {
    // "+2" adds to the 14 of the base style and gives 16, 99999 is cut to 1024, and 0 is refused,
    // which leaves 14.
    const auto t = StyledText::fromHtml("<font size='+2'>a</font><font size='99999'>b</font><font size='0'>c</font>", base());
    const auto& spans = t.paragraphs()[0].spans;
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_DOUBLE_EQ(spans[0].style.size, 16);
    EXPECT_DOUBLE_EQ(spans[1].style.size, 1024);
    EXPECT_DOUBLE_EQ(spans[2].style.size, 14);
}

TEST(StyledText, PlainTextKeepsMarkupLiteral) {
    const auto t = StyledText::fromPlain("<b>x</b>\n&amp;", base());
    EXPECT_EQ(t.plainTextUtf8(), "<b>x</b>\n&amp;");
    EXPECT_TRUE(StyledText::fromPlain("", base()).empty());
    // A lone line break is not empty text, since it separates two empty paragraphs.
    EXPECT_FALSE(StyledText::fromPlain("\n", base()).empty());
}

TEST(StyledText, EscapedTextShowsLiterally) {
    const std::string nasty = "<font color='#ff0000'>Bob</font> & \"Al\" <li>\n";
    EXPECT_EQ(escapeHtml("<a href=\"x\">&'"), "&lt;a href=&quot;x&quot;&gt;&amp;&apos;");
    // Escaping and then parsing must give back the exact input, including the quotes, the
    // ampersand and the final line break. This is what lets a name be put into markup without its
    // tags taking effect.
    EXPECT_EQ(StyledText::fromHtml(escapeHtml(nasty), base()).plainTextUtf8(), nasty);
}

TEST(StyledText, HtmlBecomesOnePlainLogLine) {
    // A line break and the space after it shrink to one space, and the break at the end is
    // dropped. Entities are decoded after tags are removed, so "&lt;x&gt;" survives as "<x>".
    EXPECT_EQ(htmlToPlainLine("/a/score.dat\n This File Is Not OK.Try To Move It.\n<b>bad</b> &amp; &lt;x&gt;\n"),
              "/a/score.dat This File Is Not OK.Try To Move It. bad & <x>");
    EXPECT_EQ(htmlToPlainLine("<font color='#c0ffc0'>Going</font><br>on"), "Going on");
    EXPECT_EQ(htmlToPlainLine(""), "");
}

TEST(StyledText, Utf8DecodingReplacesBrokenSequences) {
    // One character each of two, three and four bytes, after a plain ASCII one.
    EXPECT_EQ(utf8ToUtf32("h\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), U"h\u00E9\u20AC\U0001F600");
    // Each bad byte gives its own U+FFFD: two for C0 AF, and two for a three-byte sequence cut off
    // after its second byte. The literal is split because b and c are hex digits and would
    // otherwise extend the escape before them.
    EXPECT_EQ(utf8ToUtf32("a\xFF" "b\xC0\xAF" "c\xE2\x82"), U"a\uFFFDb\uFFFD\uFFFDc\uFFFD\uFFFD");
    EXPECT_EQ(utf32ToUtf8(U"h\u00E9\U0001F600"), "h\xC3\xA9\xF0\x9F\x98\x80");
}

// Replacing the text in place builds what fromPlain builds, whatever was there before.
TEST(StyledText, AssignedPlainTextMatchesAFreshOne) {
    // Differs from base() in colour and alignment, so a style left over from the earlier text
    // would show up in the comparison.
    TextStyle other = base();
    other.colour = 0x00FF00;
    other.align = TextAlign::Right;
    const char* before[] = {"", "12:00", "two\nlines", "<b>bold</b> and <font color='#ff0000'>red</font>"};
    const char* after[] = {"", "12:01", "\n", "a\r\nb", "h\xC3\xA9 \xFF", "<b>kept literal</b>"};
    // Pairs every earlier text with every new one, so paragraphs and spans have to be added in
    // some cases and dropped in others.
    for (const char* was : before) {
        for (const char* now : after) {
            StyledText t = StyledText::fromHtml(was, base());
            t.assignPlain(now, other);
            const StyledText fresh = StyledText::fromPlain(now, other);
            // Stops the test on a mismatch, because the loop below indexes both texts with the
            // count of the fresh one.
            ASSERT_EQ(t.paragraphs().size(), fresh.paragraphs().size()) << was << " -> " << now;
            EXPECT_EQ(outline(t), outline(fresh)) << was << " -> " << now;
            for (std::size_t i = 0; i < fresh.paragraphs().size(); ++i) {
                const auto& a = t.paragraphs()[i];
                const auto& b = fresh.paragraphs()[i];
                EXPECT_EQ(a.spans.size(), b.spans.size());
                EXPECT_TRUE(a.style == b.style);
                EXPECT_EQ(a.align, b.align);
                EXPECT_EQ(a.byTag, b.byTag);
                EXPECT_EQ(a.bullet, b.bullet);
                // The size check above lets the test continue after a failure, so the shorter
                // length keeps the index in range for both.
                for (std::size_t k = 0; k < std::min(a.spans.size(), b.spans.size()); ++k)
                    EXPECT_TRUE(a.spans[k].style == b.spans[k].style);
            }
        }
    }
}

}  // namespace
}  // namespace wk
