/*
 * Text setters turn plain or HTML input into styled spans, then relayout() measures them with the
 * shared font engine and, in the auto-size modes, refits the box and may shift x. Drawing walks
 * the stored glyphs and underlines without laying out again, so a change that affects layout has
 * to end in relayout(). Box sizes are kept in local units, and the width and height accessors
 * convert them by the node's scale.
 */
#include "platform/display/TextBlock.h"

#include <algorithm>
#include <cmath>

#include "platform/text/FontEngine.h"

namespace wk {

namespace {

// Hands out a reference to the pointer, so the getter and the setter share one slot; null means no
// override.
FontEngine*& engineOverride() {
    static FontEngine* engine = nullptr;
    return engine;
}

}  // namespace

FontEngine& TextBlock::fontEngine() {
    // Checked on each call and before the static below, so the default engine is not built while
    // an override is set.
    if (FontEngine* e = engineOverride()) return *e;
    static const std::unique_ptr<FontEngine> shared = std::make_unique<FontEngine>();
    return *shared;
}

// Only the pointer is kept: the caller owns the engine and must keep it alive while it is set.
void TextBlock::setFontEngine(FontEngine* engine) { engineOverride() = engine; }

TextBlock::TextBlock() { relayout(); }

TextBlock::~TextBlock() = default;

// The default format is laid over the text colour, which is why setTextColor() has to update both.
TextStyle TextBlock::baseStyle() const {
    TextStyle s;
    s.colour = textColor_;
    return defaultFormat_.appliedTo(s);
}

void TextBlock::setText(const std::string& text) {
    plain_ = text;
    // Plain text is escaped here so that htmlText() matches it as markup.
    html_ = escapeHtml(text);
    isHtml_ = false;
    styled_.assignPlain(text, baseStyle());
    relayout();
}

void TextBlock::setHtmlText(const std::string& html) {
    html_ = html;
    isHtml_ = true;
    styled_ = StyledText::fromHtml(html, baseStyle());
    plain_ = styled_.plainTextUtf8();
    relayout();
}

// Rebuilds everything from the plain text, so earlier markup and range formats give way to the
// base style.
void TextBlock::appendText(const std::string& text) { setText(plain_ + text); }

void TextBlock::setTextColor(std::uint32_t rgb) {
    // The mask drops the top byte: 0xFF102030 is stored as 0x102030.
    textColor_ = rgb & 0xFFFFFF;
    defaultFormat_.colour = textColor_;
    for (auto& para : styled_.paragraphs())
        for (auto& span : para.spans) span.style.colour = textColor_;
    relayout();
}

void TextBlock::setDefaultTextFormat(const TextFormat& format) {
    defaultFormat_ = format;
    if (format.colour) textColor_ = *format.colour & 0xFFFFFF;
}

void TextBlock::setTextFormat(const TextFormat& format, int begin, int end) {
    // Two negative ends mean the whole text. That case goes on even when the text is empty, so an
    // alignment can still reach a paragraph without spans.
    const bool whole = begin < 0 && end < 0;
    if (begin < 0) begin = 0;
    if (end < 0) end = static_cast<int>(styled_.plainText().size());
    if (end <= begin && !whole) return;

    // Character positions count one separator between paragraphs, as plainText() does.
    int pos = 0;
    for (auto& para : styled_.paragraphs()) {
        std::vector<TextSpan> out;
        bool touched = false;
        for (auto& span : para.spans) {
            const int len = static_cast<int>(span.text.size());
            const int s0 = pos, s1 = pos + len;
            pos = s1;
            // Clamping the range to the span yields the part to restyle, and a >= b means they do
            // not overlap. With spans "Hello" and " World", begin 3 and end 8, the first gives 3
            // to 5 ("Hel" kept, "lo" restyled) and the second 5 to 8 (" Wo" restyled, "rld" kept).
            const int a = std::clamp(begin, s0, s1), b = std::clamp(end, s0, s1);
            if (a >= b) {
                out.push_back(std::move(span));
                continue;
            }
            touched = true;
            if (a > s0) out.push_back({span.text.substr(0, static_cast<std::size_t>(a - s0)), span.style});
            out.push_back({span.text.substr(static_cast<std::size_t>(a - s0), static_cast<std::size_t>(b - a)),
                           format.appliedTo(span.style)});
            if (b < s1) out.push_back({span.text.substr(static_cast<std::size_t>(b - s0)), span.style});
        }
        para.spans = std::move(out);
        // Alignment belongs to the paragraph, so restyling one character realigns all of it.
        if ((touched || (whole && para.spans.empty())) && format.align) para.align = *format.align;
        pos += 1;
    }
    relayout();
}

void TextBlock::setAutoSize(AutoSize mode) {
    autoSize_ = mode;
    relayout();
}

void TextBlock::setWordWrap(bool v) {
    wordWrap_ = v;
    relayout();
}

void TextBlock::setMultiline(bool v) {
    multiline_ = v;
    relayout();
}

double TextBlock::width() const { return boxWidth_ * std::abs(scaleX()); }
double TextBlock::height() const { return boxHeight_ * std::abs(scaleY()); }

void TextBlock::setWidth(double w) {
    // Dividing by the scale makes width() return w again: 200 at scale 2 stores 100. A zero scale
    // counts as 1 to avoid dividing by zero.
    const double s = std::abs(scaleX()) > 0.0 ? std::abs(scaleX()) : 1.0;
    boxWidth_ = std::max(0.0, w / s);
    relayout();
}

void TextBlock::setHeight(double h) {
    const double s = std::abs(scaleY()) > 0.0 ? std::abs(scaleY()) : 1.0;
    boxHeight_ = std::max(0.0, h / s);
    // In an auto-size mode this refit replaces the height just set with that of the text.
    relayout();
}

// The wrap width leaves out both gutters, so a box 100 wide offers 96 to the text.
void TextBlock::relayout() {
    TextLayoutOptions opts;
    opts.multiline = multiline_;
    opts.wordWrap = wordWrap_;
    // A fixed box aligns the text within it; an auto-sized one aligns within the widest line.
    opts.wrapWidth = (wordWrap_ || autoSize_ == AutoSize::None) ? std::max(0.0, boxWidth_ - 2.0 * kGutter) : 0.0;
    layout_.layout(fontEngine(), styled_, opts);

    if (autoSize_ == AutoSize::None) return;
    const double oldW = boxWidth_;
    const double newW = wordWrap_ ? boxWidth_ : layout_.textWidth() + 2.0 * kGutter;
    boxHeight_ = layout_.textHeight() + 2.0 * kGutter;
    boxWidth_ = newW;
    // The change in width is scaled because x is in the parent's units. Growing from 100 to 140 at
    // scale 1 gives -40: Right moves x by all of it and Center by 20, which holds the right edge
    // or the centre still.
    const double dx = (oldW - newW) * scaleX();
    if (autoSize_ == AutoSize::Right) setX(x() + dx);
    if (autoSize_ == AutoSize::Center) setX(x() + dx * 0.5);
}

Rect2D TextBlock::localBounds() const { return {0.0, 0.0, boxWidth_, boxHeight_}; }

bool TextBlock::hitTestLocal(Point2D p) const { return localBounds().contains(p); }

void TextBlock::emit(DrawList& out, const Matrix2D& world, double alpha) const {
    const Rect2D box = localBounds();
    // Quads are added back to front: background, glyphs, underlines, then border.
    if (background_) out.addColourQuad(world, box, PremulColour::fromRgb(backgroundColor_, alpha));

    FontEngine& engine = fontEngine();
    const double pageSize = engine.pageSize();
    for (const PositionedGlyph& g : layout_.glyphs()) {
        if (g.width <= 0.0f || g.height <= 0.0f) continue;
        // Layout positions start inside the gutter, so it is added back here.
        const Rect2D r{g.x + kGutter, g.y + kGutter, g.width, g.height};
        // Glyphs wholly outside the box are not drawn; the box does not clip partly visible ones.
        if (r.x >= box.width || r.y >= box.height || r.right() <= 0.0 || r.bottom() <= 0.0) continue;
        // Guards the page lookup below against an index the current engine does not have.
        if (g.atlas.page < 0 || g.atlas.page >= engine.pageCount()) continue;
        const Image& page = engine.page(g.atlas.page);
        // Atlas pixels become fractions of the page: 64 on a page of 512 gives 0.125.
        const float u0 = static_cast<float>(g.atlas.x / pageSize);
        const float v0 = static_cast<float>(g.atlas.y / pageSize);
        const float u1 = static_cast<float>((g.atlas.x + g.atlas.width) / pageSize);
        const float v1 = static_cast<float>((g.atlas.y + g.atlas.height) / pageSize);
        out.addTexturedQuad(TextureSource::fromImage(&page), true, world, r, u0, v0, u1, v1,
                            PremulColour::fromRgb(g.colour, alpha));
    }
    for (const UnderlineSpan& u : layout_.underlines()) {
        // Thin underlines are drawn at least one unit high.
        const Rect2D r{u.x0 + kGutter, u.y + kGutter, static_cast<double>(u.x1 - u.x0),
                       std::max(1.0, static_cast<double>(u.thickness))};
        out.addColourQuad(world, r, PremulColour::fromRgb(u.colour, alpha));
    }
    if (border_) {
        const PremulColour c = PremulColour::fromRgb(borderColor_, alpha);
        const double w = box.width, h = box.height;
        out.addColourQuad(world, {0.0, 0.0, w, 1.0}, c);
        out.addColourQuad(world, {0.0, h - 1.0, w, 1.0}, c);
        // The side strips skip the top and bottom rows, so corners are not blended twice when
        // alpha is below 1. A box 20 high gets sides of 18.
        out.addColourQuad(world, {0.0, 1.0, 1.0, h - 2.0}, c);
        out.addColourQuad(world, {w - 1.0, 1.0, 1.0, h - 2.0}, c);
    }
}

}  // namespace wk
