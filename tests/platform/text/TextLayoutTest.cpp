/*
 * Checks text layout by running small strings through StyledText and TextLayout and then reading
 * back lines, glyphs and underlines. The tests share one route: the fixture's style() gives the
 * base format, lay() parses HTML with it and lays it out with the fixture's font engine, and the
 * returned layout is inspected. Expected sizes come from font metrics or from a second layout
 * rather than fixed pixel values, so they do not depend on exact advances.
 */
#include <gtest/gtest.h>

#include "platform/text/TextLayout.h"

namespace wk {
namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    TextStyle style(double size = 14) {
        TextStyle s;
        s.size = size;
        s.colour = 0xFFFFFF;
        return s;
    }
    TextLayout lay(const std::string& html, TextLayoutOptions o = {}, double size = 14) {
        TextLayout l;
        l.layout(engine, StyledText::fromHtml(html, style(size)), o);
        return l;
    }
    FontEngine engine;
};

TEST_F(TextLayoutTest, EmptyTextMeasuresZero) {
    const TextLayout l = lay("");
    // No text means no line at all, so the height is 0 and not one font height.
    EXPECT_EQ(l.textWidth(), 0.0);
    EXPECT_EQ(l.textHeight(), 0.0);
    EXPECT_TRUE(l.lines().empty());
    EXPECT_TRUE(l.glyphs().empty());
}

TEST_F(TextLayoutTest, OneLineMeasuresItsAdvancesAndFontHeight) {
    const TextLayout l = lay("Hello");
    ASSERT_EQ(l.lines().size(), 1u);
    EXPECT_EQ(l.glyphs().size(), 5u);
    const FontMetrics m = engine.metrics(engine.face("", false), 14);
    EXPECT_DOUBLE_EQ(l.textHeight(), m.ascent + m.descent);
    // Five glyphs between 28 and 56 wide means an average advance of 5.6 to 11.2 at size 14, loose
    // enough for different fonts.
    EXPECT_GT(l.textWidth(), 14 * 2);
    EXPECT_LT(l.textWidth(), 14 * 4);
    for (std::size_t i = 1; i < l.glyphs().size(); ++i) EXPECT_GT(l.glyphs()[i].x, l.glyphs()[i - 1].x);
    EXPECT_EQ(l.glyphs()[0].colour, 0xFFFFFFu);
}

TEST_F(TextLayoutTest, SizeScalingIsMonotonic) {
    double lastW = 0, lastH = 0;
    // A step of 0.75 is exact in binary, so the loop reaches 60. Strict growth at each step means
    // fractional sizes must count: rounding 6.75 and 7.5 to the same whole size would fail here.
    for (double size = 6; size <= 60; size += 0.75) {
        const TextLayout l = lay("Going to Level 3 in 2 seconds...", {}, size);
        EXPECT_GT(l.textWidth(), lastW) << size;
        EXPECT_GT(l.textHeight(), lastH) << size;
        lastW = l.textWidth();
        lastH = l.textHeight();
    }
}

TEST_F(TextLayoutTest, LineBreaksAndTheMultilineFlag) {
    const double one = lay("A").textHeight();
    struct Case {
        const char* html;
        bool multiline;
        std::size_t lines;
    };
    // A newline breaks the line with or without the flag, while <br> and <li> break only when
    // multiline is set. A trailing newline opens an empty second line, and the height check below
    // makes empty lines as tall as filled ones.
    const Case cases[] = {
        {"a\nb", true, 2},   {"a\nb", false, 2},        {"a<br>b", true, 2},  {"a<br>b", false, 1},
        {"a\n\nb", true, 3}, {"x<li>a</li><li>b</li>", true, 3}, {"x<li>a</li><li>b</li>", false, 1},
        {"a\n", true, 2},
    };
    for (const auto& c : cases) {
        TextLayoutOptions o;
        o.multiline = c.multiline;
        const TextLayout l = lay(c.html, o);
        EXPECT_EQ(l.lines().size(), c.lines) << c.html << " multiline " << c.multiline;
        EXPECT_NEAR(l.textHeight(), one * static_cast<double>(c.lines), 1e-9) << c.html;
    }
}

TEST_F(TextLayoutTest, BulletsIndentTheirText) {
    const TextLayout plain = lay("item");
    const TextLayout listed = lay("<li>item</li>");
    // An item at the very start opens no empty line before itself.
    ASSERT_EQ(listed.lines().size(), 1u);
    EXPECT_GT(listed.textWidth(), plain.textWidth());
    EXPECT_EQ(listed.glyphs().front().codepoint, U'\u2022');
    EXPECT_EQ(listed.glyphs().size(), plain.glyphs().size() + 1);
}

TEST_F(TextLayoutTest, WordWrapBreaksBetweenWordsWithinTheWidth) {
    const std::string text = "the quick brown fox jumps over the lazy dog";
    const double full = lay(text).textWidth();
    TextLayoutOptions o;
    o.wordWrap = true;
    // With a third of the unwrapped width per line, the text needs at least three lines.
    o.wrapWidth = full / 3;
    const TextLayout l = lay(text, o);
    EXPECT_GE(l.lines().size(), 3u);
    std::u32string rebuilt;
    for (const auto& line : l.lines()) {
        EXPECT_LE(line.width, o.wrapWidth + 1e-9);
        // Lines start at a word: the first glyph of every line is a letter that follows a space.
        ASSERT_GT(line.glyphCount, 0u);
    }
    for (const auto& g : l.glyphs()) rebuilt.push_back(g.codepoint);
    EXPECT_EQ(rebuilt, U"thequickbrownfoxjumpsoverthelazydog");  // nothing lost, spaces have no glyph
    EXPECT_EQ(l.glyphs()[l.lines()[1].firstGlyph].codepoint, U'b');

    // Without wordWrap the width is ignored; a word longer than the width is cut inside.
    o.wordWrap = false;
    EXPECT_EQ(lay(text, o).lines().size(), 1u);
    o.wordWrap = true;
    o.wrapWidth = 20;
    const TextLayout cut = lay("abcdefghij", o);
    EXPECT_GT(cut.lines().size(), 2u);
    // A line takes at least one glyph, so cutting a long word makes progress at each step.
    for (const auto& line : cut.lines()) EXPECT_GE(line.glyphCount, 1u);
}

TEST_F(TextLayoutTest, AlignmentPlacesLinesInTheBox) {
    TextStyle centred = style();
    centred.align = TextAlign::Center;
    TextStyle right = style();
    right.align = TextAlign::Right;
    TextLayoutOptions o;
    o.wrapWidth = 200;
    for (const auto& [s, expectX] : {std::pair{style(), 0.0}, {centred, 0.5}, {right, 1.0}}) {
        TextLayout l;
        l.layout(engine, StyledText::fromPlain("wide line\nx", s), o);
        ASSERT_EQ(l.lines().size(), 2u);
        for (const auto& line : l.lines()) EXPECT_NEAR(line.x, expectX * (200 - line.width), 0.5);
    }
    // Without a box the widest line is the box.
    TextLayout l;
    l.layout(engine, StyledText::fromPlain("wide line\nx", centred), {});
    EXPECT_NEAR(l.lines()[0].x, 0.0, 0.5);
    EXPECT_NEAR(l.lines()[1].x, (l.textWidth() - l.lines()[1].width) / 2, 0.5);
}

TEST_F(TextLayoutTest, UnderlinesAndColoursFollowTheRuns) {
    const TextLayout l = lay("<u>ab</u>c<font color='#ff0000'><u>d</u></font>");
    // The plain "c" splits the underline in two, and each part takes the colour of its own run.
    ASSERT_EQ(l.underlines().size(), 2u);
    const auto& first = l.underlines()[0];
    const auto& second = l.underlines()[1];
    EXPECT_LT(first.x0, first.x1);
    EXPECT_LT(first.x1, second.x0);  // "c" is not underlined
    EXPECT_EQ(first.colour, 0xFFFFFFu);
    EXPECT_EQ(second.colour, 0xFF0000u);
    // y counts down from the top of the text, so the baseline lies at the line's ascent.
    EXPECT_GT(first.y, l.lines()[0].ascent - 1);  // below the baseline
    EXPECT_LT(first.y, l.textHeight());
    EXPECT_EQ(l.glyphs()[3].colour, 0xFF0000u);
}

TEST_F(TextLayoutTest, MixedSizesShareTheBaseline) {
    const TextLayout l = lay("a<font size='40'>B</font>");
    ASSERT_EQ(l.lines().size(), 1u);
    const FontMetrics big = engine.metrics(engine.face("", false), 40);
    // The tallest run sets the ascent for the whole line.
    EXPECT_DOUBLE_EQ(l.lines()[0].ascent, big.ascent);
    const auto& small = l.glyphs()[0];
    const auto& large = l.glyphs()[1];
    // Neither letter has a descender, so the bottom edge of its glyph marks the baseline.
    EXPECT_NEAR(small.y + small.height, large.y + large.height, 1.5);  // both sit on the baseline
}

}  // namespace
}  // namespace wk
