#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/image/Image.h"

namespace wk {

// Where a glyph's coverage lies in the atlas.
struct AtlasRect {
    int page = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// One rasterised glyph at one size. left/top place the bitmap relative to the pen on the
// baseline (top is upwards, so the bitmap's top edge is at baselineY - top). advance is the
// unhinted pen advance in pixels. Whitespace has an empty rect.
struct GlyphInfo {
    AtlasRect rect;
    int left = 0;
    int top = 0;
    double advance = 0.0;
};

// Vertical metrics of a face at a size, in pixels (descent positive, below the baseline;
// underlinePosition positive below the baseline, to the centre of the line).
struct FontMetrics {
    double ascent = 0.0;
    double descent = 0.0;
    double lineGap = 0.0;
    double underlinePosition = 0.0;
    double underlineThickness = 1.0;
};

// Finds faces through fontconfig (the default is "DejaVu Sans", then any sans; bold asks for a
// bold face), loads them with FreeType and rasterises glyphs at the exact requested pixel size
// into an atlas of transparent pages: white with coverage in alpha, glyphs 1 pixel apart.
// A page is pageSize x pageSize; when a page is full a new one is added (a glyph larger than a
// page gets a page of its own). Pages only ever gain glyphs; each page's version() tells a GL
// texture to upload again. Single-threaded like all text code.
class FontEngine {
public:
    explicit FontEngine(int pageSize = 1024);  // throws PlatformError when no font is found
    ~FontEngine();
    FontEngine(const FontEngine&) = delete;
    FontEngine& operator=(const FontEngine&) = delete;

    // A face id for a family ("" = default sans) and weight; the same request gives the same id.
    int face(const std::string& family, bool bold);
    // The file fontconfig chose for a face id.
    const std::string& faceFile(int faceId) const;

    FontMetrics metrics(int faceId, double size);
    // Rasterises on first use. The reference stays valid for the engine's life.
    const GlyphInfo& glyph(int faceId, char32_t codepoint, double size);
    // Extra advance between two characters (usually 0 or negative), in pixels.
    double kerning(int faceId, char32_t left, char32_t right, double size);

    int pageCount() const { return static_cast<int>(pages_.size()); }
    const Image& page(int index) const { return *pages_.at(index).image; }
    int pageSize() const { return pageSize_; }

private:
    struct Face;
    struct Page {
        std::unique_ptr<Image> image;
        int shelfY = 0;       // top of the open shelf
        int shelfHeight = 0;  // tallest glyph on it
        int cursorX = 0;
        bool dedicated = false;  // holds one oversized glyph and takes no others
    };

    Face& faceAt(int faceId) const;
    void setSize(Face& f, double size);
    AtlasRect place(int width, int height);

    int pageSize_;
    struct Library;
    std::unique_ptr<Library> library_;
    std::vector<std::unique_ptr<Face>> faces_;
    std::map<std::pair<std::string, bool>, int> faceIds_;
    std::map<std::tuple<int, std::uint64_t, char32_t>, GlyphInfo> glyphs_;
    std::vector<Page> pages_;
};

}  // namespace wk
