/*
 * Places styled text as positioned glyphs, underline segments and lines. Paragraphs are gathered
 * into groups, each group is flattened into items that carry a glyph and an advance, and the items
 * are cut into lines that are placed at once, left-aligned. Centre and right alignment come in a
 * last pass, because without a wrap width the box is the widest line, known only at the end.
 * Drafts, lines and underline starts share one index, so each line has to add one entry to all
 * three. Items and drafts point into the given text, so they have meaning only during the call.
 */
#include "platform/text/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace wk {

namespace {

constexpr char32_t bulletChar = U'\u2022';

bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u00A0' || c == U'\u3000'; }

}  // namespace

void TextLayout::layout(FontEngine& engine, const StyledText& text, const TextLayoutOptions& options) {
    glyphs_.clear();
    underlines_.clear();
    lines_.clear();
    textWidth_ = 0.0;
    textHeight_ = 0.0;
    if (text.empty()) return;

    // A single-line block joins paragraphs that tags started to the one before.
    groupParagraphs_.clear();
    groupStart_.clear();
    for (const auto& p : text.paragraphs()) {
        // Each entry is the index of a group's first paragraph. In single-line mode "a<br>b\nc"
        // gives 0 and 2, and the final entry 3 below closes the last group, so each group runs
        // from one entry to the next.
        if (options.multiline || !p.byTag || groupParagraphs_.empty()) groupStart_.push_back(groupParagraphs_.size());
        groupParagraphs_.push_back(&p);
    }
    groupStart_.push_back(groupParagraphs_.size());

    const bool wrap = options.wordWrap && options.wrapWidth > 0.0;
    std::vector<Item>& items = items_;
    std::vector<LineDraft>& drafts = drafts_;
    std::vector<std::size_t>& underlineStart = underlineStart_;
    drafts.clear();
    underlineStart.clear();

    for (std::size_t gi = 0; gi + 1 < groupStart_.size(); ++gi) {
        const auto group = std::span(groupParagraphs_).subspan(groupStart_[gi], groupStart_[gi + 1] - groupStart_[gi]);
        const TextParagraph& head = *group.front();
        items.clear();
        auto push = [&](char32_t cp, const TextStyle& style, bool bullet) {
            Item it;
            it.cp = cp;
            it.style = &style;
            it.face = engine.face(style.font, style.bold);
            it.space = isSpace(cp);
            // A tab borrows the glyph of a space and takes four times its advance.
            const char32_t shown = cp == U'\t' ? U' ' : cp;
            it.glyph = &engine.glyph(it.face, shown, style.size);
            it.advance = it.glyph->advance * (cp == U'\t' ? 4.0 : 1.0);
            it.bullet = bullet;
            if (!items.empty()) {
                const Item& prev = items.back();
                // Kerning applies only within one face and size and widens or narrows the previous
                // item, so it must be added before the new item goes in.
                if (prev.face == it.face && prev.style->size == style.size && !prev.bullet)
                    items.back().advance += engine.kerning(it.face, prev.cp, cp, style.size);
            }
            items.push_back(it);
        };
        double indent = 0.0;
        // Bullet and spacing are ordinary items on the first line; their total width becomes the
        // hanging indent of the lines after it. In single-line mode no bullet is shown.
        if (head.bullet && options.multiline) {
            push(bulletChar, head.style, true);
            push(U' ', head.style, true);
            push(U' ', head.style, true);
            for (const auto& it : items) indent += it.advance;
        }
        for (const TextParagraph* p : group)
            for (const auto& span : p->spans)
                for (char32_t c : span.text)
                    if (c >= 0x20 || c == U'\t') push(c, span.style, false);

        // Greedy lines: break after the last space run that fits, inside a word when a word
        // alone is too wide. Spaces at a wrap point do not count towards the line's width.
        std::size_t lineStart = 0;
        while (true) {
            LineDraft d;
            d.begin = lineStart;
            // The first line starts at 0 because its bullet items already fill the indent.
            d.indent = lineStart == 0 ? 0.0 : indent;
            d.align = head.align;
            d.emptyStyle = &head.style;
            double pen = d.indent;
            std::size_t i = lineStart, breakAt = 0;  // breakAt: first item after a space run
            bool broke = false;
            for (; i < items.size(); ++i) {
                const Item& it = items[i];
                // Requiring i > lineStart puts at least one item on each line, so the loop
                // advances even when a single glyph is wider than the box. Spaces never trigger a
                // break and may hang over the edge.
                if (wrap && !it.space && !it.bullet && pen + it.advance > options.wrapWidth && i > lineStart) {
                    // With advances of 10 and a width of 50, "ab cdef" overflows at 'e'. breakAt
                    // is 3, so the first line is "ab" with width 20 and the next starts at 'c'. A
                    // breakAt not past lineStart means this line has no break point, and the word
                    // is cut at i.
                    const std::size_t cut = breakAt > lineStart ? breakAt : i;
                    d.end = cut;
                    lineStart = cut;
                    broke = true;
                    break;
                }
                pen += it.advance;
                if (it.space && !it.bullet && i + 1 < items.size() && !items[i + 1].space) breakAt = i + 1;
            }
            if (!broke) {
                d.end = items.size();
            }
            // Width: up to the last drawn non-space item at a wrap point; all items otherwise.
            std::size_t last = d.end;
            if (broke)
                while (last > d.begin && items[last - 1].space) --last;
            d.width = d.indent;
            for (std::size_t k = d.begin; k < last; ++k) d.width += items[k].advance;
            if (broke) d.end = last;
            drafts.push_back(d);

            // Lay this line out now, while its items are alive.
            TextLine line;
            line.width = d.width;
            double ascent = 0, descent = 0;
            // An empty line has no items to measure, so its height comes from the paragraph's
            // starting style.
            if (d.begin == d.end) {
                const FontMetrics m = engine.metrics(engine.face(d.emptyStyle->font, d.emptyStyle->bold), d.emptyStyle->size);
                ascent = m.ascent;
                descent = m.descent;
            }
            for (std::size_t k = d.begin; k < d.end; ++k) {
                const FontMetrics m = engine.metrics(items[k].face, items[k].style->size);
                // Ascent and descent are maximised separately, so mixed sizes share one baseline
                // without overlapping the neighbouring lines' metrics.
                ascent = std::max(ascent, m.ascent);
                descent = std::max(descent, m.descent);
            }
            line.ascent = ascent;
            line.descent = descent;
            line.height = ascent + descent;
            line.y = textHeight_;
            textHeight_ += line.height;
            textWidth_ = std::max(textWidth_, line.width);
            line.firstGlyph = glyphs_.size();
            underlineStart.push_back(underlines_.size());

            // The baseline is rounded to a whole pixel so glyph bitmaps land on the pixel grid,
            // while line.y keeps its fraction and rounding errors do not add up over many lines.
            const double baseline = std::round(line.y + ascent);
            double x = d.begin == 0 ? 0.0 : indent;
            const UnderlineSpan* open = nullptr;
            for (std::size_t k = d.begin; k < d.end; ++k) {
                const Item& it = items[k];
                const AtlasRect& r = it.glyph->rect;
                if (r.width > 0 && r.height > 0 && !it.space) {
                    PositionedGlyph g;
                    // Only the drawn position is rounded; x itself keeps the exact sum of
                    // advances.
                    g.x = static_cast<float>(std::round(x) + it.glyph->left);
                    g.y = static_cast<float>(baseline - it.glyph->top);
                    g.width = static_cast<float>(r.width);
                    g.height = static_cast<float>(r.height);
                    g.atlas = r;
                    g.colour = it.style->colour;
                    g.codepoint = it.cp;
                    glyphs_.push_back(g);
                }
                if (it.style->underline && !it.bullet) {
                    const FontMetrics m = engine.metrics(it.face, it.style->size);
                    const float top = static_cast<float>(baseline + m.underlinePosition - m.underlineThickness / 2);
                    const float thick = static_cast<float>(m.underlineThickness);
                    // Extends the previous segment when colour, height and thickness match and it
                    // ends where this item starts. The exact comparison works because x1 was
                    // computed from the same sum that x now holds.
                    if (open && open->colour == it.style->colour && open->y == top && open->thickness == thick &&
                        open->x1 == static_cast<float>(x)) {
                        underlines_.back().x1 = static_cast<float>(x + it.advance);
                    } else {
                        underlines_.push_back({static_cast<float>(x), static_cast<float>(x + it.advance), top, thick,
                                               it.style->colour});
                    }
                    // Taken again after each push, since growing the vector may move its elements.
                    open = &underlines_.back();
                } else {
                    open = nullptr;
                }
                x += it.advance;
            }
            line.glyphCount = glyphs_.size() - line.firstGlyph;
            lines_.push_back(line);

            if (!broke) break;
            // Skip the spaces at the wrap point.
            while (lineStart < items.size() && items[lineStart].space) ++lineStart;
            if (lineStart >= items.size()) break;
        }
    }

    // Alignment within the wrap width, or within the widest line.
    const double box = options.wrapWidth > 0.0 ? options.wrapWidth : textWidth_;
    // One extra entry lets the last line find the end of its underlines the same way as the
    // others.
    underlineStart.push_back(underlines_.size());
    for (std::size_t li = 0; li < lines_.size(); ++li) {
        TextLine& line = lines_[li];
        double shift = 0.0;
        if (drafts[li].align == TextAlign::Center) shift = std::round((box - line.width) / 2);
        else if (drafts[li].align == TextAlign::Right) shift = std::round(box - line.width);
        line.x = shift;
        if (shift == 0.0) continue;
        for (std::size_t g = line.firstGlyph; g < line.firstGlyph + line.glyphCount; ++g)
            glyphs_[g].x += static_cast<float>(shift);
        for (std::size_t k = underlineStart[li]; k < underlineStart[li + 1]; ++k) {
            underlines_[k].x0 += static_cast<float>(shift);
            underlines_[k].x1 += static_cast<float>(shift);
        }
    }
}

}  // namespace wk
