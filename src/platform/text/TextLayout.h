#pragma once

#include <cstdint>
#include <vector>

#include "platform/text/FontEngine.h"
#include "platform/text/StyledText.h"

namespace wk {

// A glyph placed in layout space: (x, y) is the top-left pixel of its bitmap, whole pixels;
// width and height equal the atlas rect's. colour is 0xRRGGBB.
struct PositionedGlyph {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    AtlasRect atlas;
    std::uint32_t colour = 0;
    char32_t codepoint = 0;
};

// A horizontal underline bar: from x0 to x1, top at y, thickness pixels high.
struct UnderlineSpan {
    float x0 = 0.0f;
    float x1 = 0.0f;
    float y = 0.0f;
    float thickness = 1.0f;
    std::uint32_t colour = 0;
};

struct TextLine {
    double x = 0.0;  // left edge after alignment
    double y = 0.0;  // top
    double width = 0.0;
    double ascent = 0.0;
    double descent = 0.0;
    double height = 0.0;  // ascent + descent + line gap
    std::size_t firstGlyph = 0;
    std::size_t glyphCount = 0;
};

struct TextLayoutOptions {
    bool multiline = true;   // false: tag breaks (<br>, <li>) join the line before; "\n" still breaks
    bool wordWrap = false;   // wrap at wrapWidth (when > 0) between words, inside words when one is too long
    double wrapWidth = 0.0;  // also the box that alignment works in; 0 aligns within the widest line
};

// Lays styled text out into lines of positioned glyphs, from (0, 0) at the top-left of the text
// (a text block adds its own 2-pixel gutter). Pure CPU work; glyphs come from the engine's atlas.
class TextLayout {
public:
    void layout(FontEngine& engine, const StyledText& text, const TextLayoutOptions& options = {});

    const std::vector<PositionedGlyph>& glyphs() const { return glyphs_; }
    const std::vector<UnderlineSpan>& underlines() const { return underlines_; }
    const std::vector<TextLine>& lines() const { return lines_; }

    // Width of the widest line and total height of the lines; both 0 for empty text.
    double textWidth() const { return textWidth_; }
    double textHeight() const { return textHeight_; }

private:
    // One character ready to place: its glyph, style and pen advance.
    struct Item {
        char32_t cp = 0;
        const GlyphInfo* glyph = nullptr;
        const TextStyle* style = nullptr;
        int face = 0;
        double advance = 0.0;
        bool space = false;
        bool bullet = false;  // the list mark and its gap: never underlined
    };
    struct LineDraft {
        std::size_t begin = 0, end = 0;  // items [begin, end) drawn on the line
        double indent = 0.0;
        double width = 0.0;
        const TextStyle* emptyStyle = nullptr;
        TextAlign align = TextAlign::Left;
    };

    std::vector<PositionedGlyph> glyphs_;
    std::vector<UnderlineSpan> underlines_;
    std::vector<TextLine> lines_;
    double textWidth_ = 0.0;
    double textHeight_ = 0.0;
    // Working lists kept between layouts, so text that changes every second lays out without
    // allocating. Paragraph groups are flat: groupStart_ holds where each begins in groupParagraphs_.
    std::vector<const TextParagraph*> groupParagraphs_;
    std::vector<std::size_t> groupStart_;
    std::vector<Item> items_;
    std::vector<LineDraft> drafts_;
    std::vector<std::size_t> underlineStart_;  // first underline of each line
};

}  // namespace wk
