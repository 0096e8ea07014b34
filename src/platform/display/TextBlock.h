#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/Node2D.h"
#include "platform/text/StyledText.h"
#include "platform/text/TextFormat.h"
#include "platform/text/TextLayout.h"

namespace wk {

class FontEngine;

enum class AutoSize { None, Left, Right, Center };

// A text field: plain or HTML text laid out by the font engine, inside a box that has a 2-pixel
// gutter on each side. With autoSize the box follows the text (keeping its left edge, right
// edge or centre); with wordWrap the width stays and only the height follows. Never selectable.
class TextBlock : public Node2D {
public:
    static constexpr double kGutter = 2.0;

    TextBlock();
    ~TextBlock() override;

    // The engine all text blocks lay out with; created on first use (fontconfig's sans).
    static FontEngine& fontEngine();
    // Replaces the shared engine (tests); nullptr goes back to the default one.
    static void setFontEngine(FontEngine* engine);

    const std::string& text() const { return plain_; }
    void setText(const std::string& text);
    const std::string& htmlText() const { return html_; }
    void setHtmlText(const std::string& html);
    void appendText(const std::string& text);

    std::uint32_t textColor() const { return textColor_; }
    // Recolours all current text and becomes the default colour.
    void setTextColor(std::uint32_t rgb);

    const TextFormat& defaultTextFormat() const { return defaultFormat_; }
    // Applies to text set afterwards.
    void setDefaultTextFormat(const TextFormat& format);
    // Applies to characters [begin, end) of the current text; -1 means the whole text.
    void setTextFormat(const TextFormat& format, int begin = -1, int end = -1);

    AutoSize autoSize() const { return autoSize_; }
    void setAutoSize(AutoSize mode);
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool v);
    bool multiline() const { return multiline_; }
    void setMultiline(bool v);
    bool selectable() const { return false; }
    void setSelectable(bool) {}

    bool border() const { return border_; }
    void setBorder(bool v) { border_ = v; }
    std::uint32_t borderColor() const { return borderColor_; }
    void setBorderColor(std::uint32_t rgb) { borderColor_ = rgb & 0xFFFFFF; }
    bool background() const { return background_; }
    void setBackground(bool v) { background_ = v; }
    std::uint32_t backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::uint32_t rgb) { backgroundColor_ = rgb & 0xFFFFFF; }

    // Measured extent of the text, without the gutter.
    double textWidth() const { return layout_.textWidth(); }
    double textHeight() const { return layout_.textHeight(); }

    // The box (scaled by the node's scale); setting it changes the box, not the scale.
    double width() const override;
    double height() const override;
    void setWidth(double w) override;
    void setHeight(double h) override;

    Rect2D localBounds() const override;
    void emit(DrawList& out, const Matrix2D& world, double alpha) const override;
    bool hitTestLocal(Point2D p) const override;

    const TextLayout& layout() const { return layout_; }

private:
    TextStyle baseStyle() const;
    // Lays the text out again and refits the box; runs on every change so x and the box are
    // always current when read.
    void relayout();

    std::string plain_;
    std::string html_;
    bool isHtml_ = false;
    StyledText styled_;
    TextFormat defaultFormat_;
    std::uint32_t textColor_ = 0x000000;

    AutoSize autoSize_ = AutoSize::None;
    bool wordWrap_ = false;
    bool multiline_ = false;
    bool border_ = false;
    std::uint32_t borderColor_ = 0x000000;
    bool background_ = false;
    std::uint32_t backgroundColor_ = 0xFFFFFF;

    double boxWidth_ = 100.0;
    double boxHeight_ = 100.0;
    TextLayout layout_;
};

}  // namespace wk
