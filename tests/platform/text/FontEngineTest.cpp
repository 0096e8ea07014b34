/*
 * Runs FontEngine against the fonts installed on the machine: faces are found by family and
 * weight, glyphs are drawn into shared atlas pages, and the tests read back pixels, advances,
 * rectangles and page versions. Results of glyph() are kept by reference or pointer across later
 * calls, so cached entries must not move as the cache grows. The machine needs DejaVu Sans with a
 * bold face as its default.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/text/FontEngine.h"

namespace wk {
namespace {

TEST(FontEngine, FindsTheDefaultAndBoldFacesThroughFontconfig) {
    FontEngine engine;
    const int regular = engine.face("", false);
    const int bold = engine.face("", true);
    EXPECT_NE(regular, bold);
    EXPECT_EQ(engine.face("", false), regular);
    EXPECT_NE(engine.faceFile(regular).find("DejaVuSans"), std::string::npos) << engine.faceFile(regular);
    EXPECT_NE(engine.faceFile(bold).find("Bold"), std::string::npos) << engine.faceFile(bold);
    // A family that does not exist falls back to a sans face rather than failing.
    EXPECT_FALSE(engine.faceFile(engine.face("No Such Family 42", false)).empty());
}

TEST(FontEngine, GlyphsAreWhiteCoverageAtTheExactSize) {
    FontEngine engine;
    const int f = engine.face("", false);
    const GlyphInfo& a = engine.glyph(f, U'H', 30.23);
    const GlyphInfo& b = engine.glyph(f, U'H', 30.24);
    EXPECT_GT(a.advance, 0.0);
    EXPECT_LT(a.advance, b.advance);  // a hundredth of a pixel is not rounded away
    // Compares addresses: the same face, character and size must give the same cached entry, even
    // after another size was added.
    EXPECT_EQ(&engine.glyph(f, U'H', 30.23), &a);

    ASSERT_GT(a.rect.width, 0);
    const Image& page = engine.page(a.rect.page);
    EXPECT_TRUE(page.transparent());
    std::uint32_t maxAlpha = 0;
    for (int y = a.rect.y; y < a.rect.y + a.rect.height; ++y) {
        for (int x = a.rect.x; x < a.rect.x + a.rect.width; ++x) {
            const std::uint32_t p = page.getPixel32(x, y);
            // The colour is white even where nothing is drawn; the shape lives in the alpha byte
            // alone.
            EXPECT_EQ(p & 0xFFFFFFu, 0xFFFFFFu);
            maxAlpha = std::max(maxAlpha, p >> 24);
        }
    }
    EXPECT_EQ(maxAlpha, 255u);  // the stems of an H are solid

    const GlyphInfo& space = engine.glyph(f, U' ', 30.23);
    // A space takes up no room in the atlas but still moves the pen.
    EXPECT_EQ(space.rect.width, 0);
    EXPECT_GT(space.advance, 0.0);

    const FontMetrics m = engine.metrics(f, 20);
    // Ascent and descent at size 20 should total about 23.2, within a pixel.
    EXPECT_NEAR(m.ascent + m.descent, 20 * 1.16, 1.0);
    EXPECT_GT(m.underlinePosition, 0.0);
}

TEST(FontEngine, AtlasAddsPagesWithoutOverlap) {
    // Pages of only 64 pixels force the 52 glyphs below to spread over several.
    FontEngine engine(64);
    const int f = engine.face("", false);
    std::vector<const GlyphInfo*> glyphs;
    for (char32_t c = U'A'; c <= U'Z'; ++c) glyphs.push_back(&engine.glyph(f, c, 18));
    for (char32_t c = U'a'; c <= U'z'; ++c) glyphs.push_back(&engine.glyph(f, c, 18.5));
    EXPECT_GT(engine.pageCount(), 1);

    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const AtlasRect& r = glyphs[i]->rect;
        EXPECT_LE(r.x + r.width, engine.page(r.page).width());
        EXPECT_LE(r.y + r.height, engine.page(r.page).height());
        for (std::size_t j = 0; j < i; ++j) {
            const AtlasRect& o = glyphs[j]->rect;
            if (o.page != r.page) continue;
            // Two rectangles on one page are apart when one lies wholly beside, above or below the
            // other. Sharing an edge is allowed, hence >= and not >.
            const bool apart = r.x >= o.x + o.width || o.x >= r.x + r.width || r.y >= o.y + o.height ||
                               o.y >= r.y + r.height;
            EXPECT_TRUE(apart) << i << " overlaps " << j;
        }
    }

    // A glyph larger than a page gets a page of its own, and later glyphs go elsewhere.
    const GlyphInfo& big = engine.glyph(f, U'W', 200);
    EXPECT_GT(engine.page(big.rect.page).width(), 64);
    // The small full stop must not land on the oversized page, which belongs to the big glyph
    // alone.
    const GlyphInfo& after = engine.glyph(f, U'.', 10);
    EXPECT_NE(after.rect.page, big.rect.page);
}

TEST(FontEngine, PagesReportNewGlyphs) {
    FontEngine engine;
    const int f = engine.face("", false);
    engine.glyph(f, U'x', 12);
    // The version tells a holder of a copy that the page's pixels have changed. It must rise for a
    // new glyph and stay put for a cached one, or copies would go stale or be refreshed for
    // nothing.
    const std::uint64_t v = engine.page(0).version();
    engine.glyph(f, U'x', 12);
    EXPECT_EQ(engine.page(0).version(), v);  // cached
    engine.glyph(f, U'y', 12);
    EXPECT_GT(engine.page(0).version(), v);
}

}  // namespace
}  // namespace wk
