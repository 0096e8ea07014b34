#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace wk {

enum class TextAlign { Left, Center, Right };

// A fully resolved text style. size is in pixels and never rounded (DPI-scaled sizes such as
// 30.23 occur). An empty font means the default sans face.
struct TextStyle {
    double size = 12.0;
    bool bold = false;
    bool underline = false;
    std::uint32_t colour = 0x000000;  // 0xRRGGBB
    TextAlign align = TextAlign::Left;
    std::string font;

    bool operator==(const TextStyle&) const = default;
};

// A partial style: only the attributes that are set override the style it is applied to.
struct TextFormat {
    std::optional<double> size;
    std::optional<bool> bold;
    std::optional<bool> underline;
    std::optional<std::uint32_t> colour;
    std::optional<TextAlign> align;
    std::optional<std::string> font;

    TextStyle appliedTo(TextStyle base) const {
        if (size) base.size = *size;
        if (bold) base.bold = *bold;
        if (underline) base.underline = *underline;
        if (colour) base.colour = *colour;
        if (align) base.align = *align;
        if (font) base.font = *font;
        return base;
    }
    // Attributes set here win over those of base.
    TextFormat mergedOver(const TextFormat& base) const {
        TextFormat r = base;
        if (size) r.size = size;
        if (bold) r.bold = bold;
        if (underline) r.underline = underline;
        if (colour) r.colour = colour;
        if (align) r.align = align;
        if (font) r.font = font;
        return r;
    }
};

}  // namespace wk
