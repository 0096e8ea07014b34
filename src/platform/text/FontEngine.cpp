/*
 * Resolves font families to files through fontconfig, renders their glyphs with FreeType and packs
 * the bitmaps into atlas pages. A family and weight become a face id, an index into faces_ that
 * the measuring and glyph calls take. Glyphs are rendered on first request and cached by face,
 * clamped size and code point. A FreeType face holds one current size, so setSize has to run
 * before each load that depends on it.
 */
#include "platform/text/FontEngine.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/core/PlatformError.h"

namespace wk {

namespace {

constexpr const char* defaultFamily = "DejaVu Sans";
// Sizes beyond this range are clamped: FreeType needs a positive size, and huge ones only
// exhaust memory.
constexpr double minSize = 1.0 / 64.0;
constexpr double maxSize = 1024.0;

// The negated test also catches NaN, which becomes 1/64 like zero and negative sizes; 2000 becomes
// 1024.
double clampSize(double size) {
    if (!(size > minSize)) return minSize;
    return std::min(size, maxSize);
}

}  // namespace

struct FontEngine::Library {
    FT_Library ft = nullptr;
    FcConfig* fc = nullptr;

    Library() {
        if (FT_Init_FreeType(&ft) != 0) throw PlatformError("cannot start the FreeType library");
        fc = FcInitLoadConfigAndFonts();
        if (!fc) {
            // The destructor does not run when a constructor throws, so FreeType is closed by hand
            // here.
            FT_Done_FreeType(ft);
            throw PlatformError("cannot load the fontconfig configuration");
        }
    }
    ~Library() {
        FcConfigDestroy(fc);
        FT_Done_FreeType(ft);
    }
};

struct FontEngine::Face {
    FT_Face face = nullptr;
    std::string file;
    // No clamped size equals -1, so the first setSize on a face takes effect.
    double currentSize = -1.0;
    double scale = 1.0;  // exact size over the 26.6 size FreeType was given

    ~Face() {
        if (face) FT_Done_Face(face);
    }
};

// The face loaded in the body takes id 0: the default family in regular weight.
FontEngine::FontEngine(int pageSize) : pageSize_(std::max(16, pageSize)), library_(std::make_unique<Library>()) {
    face("", false);  // fail now rather than at the first text
}

FontEngine::~FontEngine() {
    faces_.clear();  // before the library that made them
}

// The cache key is the family as passed in, so an empty name and the default family's own name get
// separate ids. A failed lookup throws before anything is cached.
int FontEngine::face(const std::string& family, bool bold) {
    const auto key = std::make_pair(family, bold);
    if (auto it = faceIds_.find(key); it != faceIds_.end()) return it->second;

    // The family goes in as a value, never parsed as a pattern, so a stored name cannot ask
    // fontconfig for a particular file.
    FcPattern* pattern = FcPatternCreate();
    const std::string wanted = family.empty() ? defaultFamily : family;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(wanted.c_str()));
    // A second, weaker family choice: an unknown name falls back to a sans-serif font.
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitutions must come before FcFontMatch, which expects the configuration's rules and
    // the defaults to be filled in already.
    FcConfigSubstitute(library_->fc, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(library_->fc, pattern, &result);
    FcPatternDestroy(pattern);

    std::string file;
    int index = 0;
    if (match) {
        FcChar8* path = nullptr;
        // The path belongs to match, so it is copied before match is destroyed.
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
            file = reinterpret_cast<const char*>(path);
        // Selects the face inside a collection file; stays 0 if the match names none.
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        FcPatternDestroy(match);
    }
    if (file.empty()) throw PlatformError("no font found for \"" + wanted + "\" through fontconfig");

    auto f = std::make_unique<Face>();
    f->file = file;
    if (FT_New_Face(library_->ft, file.c_str(), index, &f->face) != 0)
        throw PlatformError("cannot load font file \"" + file + "\"");
    FT_Select_Charmap(f->face, FT_ENCODING_UNICODE);
    const int id = static_cast<int>(faces_.size());
    faces_.push_back(std::move(f));
    faceIds_.emplace(key, id);
    return id;
}

const std::string& FontEngine::faceFile(int faceId) const { return faceAt(faceId).file; }

FontEngine::Face& FontEngine::faceAt(int faceId) const {
    if (faceId < 0 || faceId >= static_cast<int>(faces_.size())) throw PlatformError("unknown face id");
    return *faces_[static_cast<std::size_t>(faceId)];
}

void FontEngine::setSize(Face& f, double size) {
    if (f.currentSize == size) return;
    // FreeType sizes are 26.6 fixed point; a transform makes up the rest so glyphs come out at
    // the exact size asked for.
    const FT_F26Dot6 fixed = std::max<FT_F26Dot6>(1, static_cast<FT_F26Dot6>(std::lround(size * 64.0)));
    // At 72 dpi one point is one pixel, so sizes are in pixels; width 0 means the same as the
    // height.
    FT_Set_Char_Size(f.face, 0, fixed, 72, 72);
    // Size 12.3 is 787.2 units of 1/64, rounded to 787, so scale is about 1.00025 and the matrix
    // entry 65553.
    f.scale = size * 64.0 / static_cast<double>(fixed);
    FT_Matrix m;
    m.xx = static_cast<FT_Fixed>(std::lround(f.scale * 65536.0));
    m.yy = m.xx;
    m.xy = 0;
    m.yx = 0;
    FT_Set_Transform(f.face, &m, nullptr);
    f.currentSize = size;
}

// Scales the font's design units directly, so results are not rounded to whole pixels: with 2048
// units per em at size 16, an ascender of 1900 gives about 14.84. FreeType measures upwards, so
// descent and underline position are negated to count downwards.
FontMetrics FontEngine::metrics(int faceId, double size) {
    size = clampSize(size);
    Face& f = faceAt(faceId);
    FontMetrics m;
    const FT_Face face = f.face;
    if (face->units_per_EM > 0) {
        const double k = size / face->units_per_EM;
        m.ascent = face->ascender * k;
        m.descent = -face->descender * k;
        m.lineGap = std::max(0.0, (face->height - face->ascender + face->descender) * k);
        m.underlinePosition = -face->underline_position * k;
        m.underlineThickness = std::max(1.0, face->underline_thickness * k);
    } else {
        // Without design units the metrics come from the sized face, in 1/64 pixel.
        setSize(f, size);
        m.ascent = face->size->metrics.ascender / 64.0;
        m.descent = -face->size->metrics.descender / 64.0;
        m.underlinePosition = m.descent / 2;
    }
    return m;
}

// Unscaled kerning is in design units: -100 of 2048 at size 16 gives about -0.78. Returns 0 when
// the face has no kerning data.
double FontEngine::kerning(int faceId, char32_t left, char32_t right, double size) {
    size = clampSize(size);
    Face& f = faceAt(faceId);
    if (!FT_HAS_KERNING(f.face) || f.face->units_per_EM == 0) return 0.0;
    FT_Vector k{};
    if (FT_Get_Kerning(f.face, FT_Get_Char_Index(f.face, left), FT_Get_Char_Index(f.face, right),
                       FT_KERNING_UNSCALED, &k) != 0)
        return 0.0;
    return static_cast<double>(k.x) * size / f.face->units_per_EM;
}

const GlyphInfo& FontEngine::glyph(int faceId, char32_t codepoint, double size) {
    size = clampSize(size);
    // The key holds the size's exact bits, taken after clamping, so out-of-range sizes share the
    // entry of the limit they clamp to.
    const auto key = std::make_tuple(faceId, std::bit_cast<std::uint64_t>(size), codepoint);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

    Face& f = faceAt(faceId);
    setSize(f, size);
    GlyphInfo info;
    // A character the font lacks gives index 0, the font's missing-glyph shape.
    const FT_UInt index = FT_Get_Char_Index(f.face, codepoint);
    // If loading or rendering fails, the blank info is still cached and the glyph is not tried
    // again.
    if (FT_Load_Glyph(f.face, index, FT_LOAD_TARGET_LIGHT) == 0 &&
        FT_Render_Glyph(f.face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
        const FT_GlyphSlot slot = f.face->glyph;
        // The linear advance is unhinted 16.16 pixels and is not affected by the face's transform,
        // so scale is applied here.
        info.advance = static_cast<double>(slot->linearHoriAdvance) / 65536.0 * f.scale;
        info.left = slot->bitmap_left;
        info.top = slot->bitmap_top;
        const FT_Bitmap& bm = slot->bitmap;
        const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
        // A space has no pixels: it keeps its advance but takes no atlas room.
        if (w > 0 && h > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
            info.rect = place(w, h);
            Image& page = *pages_[static_cast<std::size_t>(info.rect.page)].image;
            for (int y = 0; y < h; ++y) {
                // Rows are pitch bytes apart, which may differ from the width.
                const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
                std::uint32_t* dst = page.mutablePixels() +
                                     static_cast<std::size_t>(info.rect.y + y) * page.width() + info.rect.x;
                // Coverage becomes the alpha of a white pixel: 128 gives 0x80FFFFFF.
                for (int x = 0; x < w; ++x) dst[x] = (std::uint32_t(src[x]) << 24) | 0x00FFFFFFu;
            }
            page.markChanged();
        }
    }
    return glyphs_.emplace(key, info).first->second;
}

// Fills a page in shelves, left to right and then downwards. A glyph larger than a page in either
// direction gets a page of exactly its own size.
AtlasRect FontEngine::place(int w, int h) {
    constexpr int gap = 1;
    if (w > pageSize_ || h > pageSize_) {
        Page p;
        p.image = std::make_unique<Image>(w, h, true, 0x00FFFFFFu);
        p.dedicated = true;
        pages_.push_back(std::move(p));
        return {static_cast<int>(pages_.size()) - 1, 0, 0, w, h};
    }
    // Moves the page's cursor as well as testing it. On a 256-pixel page with the cursor at 250, a
    // width of 10 starts a new shelf; if the first shelf was 20 high, the next begins at 21.
    auto fits = [&](Page& p) {
        if (p.dedicated) return false;
        if (p.cursorX + w > pageSize_) {  // next shelf
            p.shelfY += p.shelfHeight + gap;
            p.cursorX = 0;
            p.shelfHeight = 0;
        }
        return p.shelfY + h <= pageSize_;
    };
    if (pages_.empty() || !fits(pages_.back())) {
        Page p;
        p.image = std::make_unique<Image>(pageSize_, pageSize_, true, 0x00FFFFFFu);
        pages_.push_back(std::move(p));
        // The glyph is no larger than the page here, so it fits at the origin and the result can
        // be ignored.
        fits(pages_.back());
    }
    Page& p = pages_.back();
    const AtlasRect r{static_cast<int>(pages_.size()) - 1, p.cursorX, p.shelfY, w, h};
    p.cursorX += w + gap;
    // A shelf is as tall as its tallest glyph, which decides where the next one starts.
    p.shelfHeight = std::max(p.shelfHeight, h);
    return r;
}

}  // namespace wk
