#include "GlTestContext.h"

#include "platform/image/Image.h"
#include "platform/render3d/GpuTextureCache.h"
#include "platform/scene/Texture.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

std::uint32_t texel(unsigned name) {
    std::vector<std::uint32_t> pixels(4 * 4);
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
    return pixels[0];
}

// Textures over one image at one version sample one upload; a change to the image, or to one
// texture alone, never shows through the others.
TEST(GpuTextureCache, TexturesOfOneImageShareAnUploadUntilOneChanges) {
    WK_REQUIRE_GL();
    {
        wk::GpuTextureCache cache;
        auto grey = std::make_shared<wk::Image>(4, 4, true, 0xFF808080u);
        const auto a = wk::Texture::fromBitmap(grey, true);
        const auto b = wk::Texture::fromBitmap(grey, true);
        const auto other = wk::Texture::fromBitmap(std::make_shared<wk::Image>(4, 4, true, 0xFF808080u), true);
        bool mip = false;
        const unsigned na = cache.get(a.get(), 1, mip);
        EXPECT_EQ(cache.get(b.get(), 1, mip), na);
        EXPECT_NE(cache.get(other.get(), 1, mip), na) << "another image, even of the same pixels";

        // One texture given its own painted image: the other keeps the grey upload.
        std::shared_ptr<wk::Image> painted = grey->clone();
        painted->fillRect(painted->rect(), 0xFF00FF00u);
        a->setImage(painted);
        const unsigned paintedName = cache.get(a.get(), 2, mip);
        EXPECT_NE(paintedName, na);
        EXPECT_EQ(cache.get(b.get(), 2, mip), na);
        EXPECT_EQ(texel(na), 0xFF808080u);
        EXPECT_EQ(texel(paintedName), 0xFF00FF00u);

        // A change marked on one texture alone uploads it apart.
        const auto c = wk::Texture::fromBitmap(grey, true);
        EXPECT_EQ(cache.get(c.get(), 3, mip), na);
        c->markChanged();
        EXPECT_NE(cache.get(c.get(), 4, mip), na);
        EXPECT_EQ(cache.get(b.get(), 4, mip), na);

        // When every sharer is evicted the upload goes.
        cache.evict(10, 5);
        EXPECT_EQ(cache.size(), 0u);
        EXPECT_FALSE(glIsTexture(na));
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(GpuTextureCache, AnEvictedSharerLeavesTheUploadToTheOthers) {
    WK_REQUIRE_GL();
    wk::GpuTextureCache cache;
    auto grey = std::make_shared<wk::Image>(4, 4, true, 0xFF808080u);
    const auto a = wk::Texture::fromBitmap(grey, true);
    const auto b = wk::Texture::fromBitmap(grey, true);
    bool mip = false;
    const unsigned name = cache.get(a.get(), 1, mip);
    ASSERT_EQ(cache.get(b.get(), 8, mip), name);
    cache.evict(8, 5);  // a is old, b was drawn just now
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_TRUE(glIsTexture(name));
    EXPECT_EQ(cache.get(b.get(), 9, mip), name);
    EXPECT_EQ(texel(name), 0xFF808080u);
}

// Mip-mapped uploads carry every level down to 1 x 1, each the halving of the one above.
TEST(GpuTextureCache, AssetTexturesCarryTheirWholeMipChain) {
    WK_REQUIRE_GL();
    wk::GpuTextureCache cache;
    auto image = std::make_shared<wk::Image>(4, 2, true, 0xFF000000u);
    image->fillRect({0, 0, 2, 2}, 0xFFFFFFFFu);
    const auto texture = wk::Texture::fromAsset("stripes", image, true);
    bool mip = false;
    const unsigned name = cache.get(texture.get(), 1, mip);
    ASSERT_TRUE(mip);
    glBindTexture(GL_TEXTURE_2D, name);
    const std::vector<std::vector<std::uint32_t>> levels = {
        {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF000000u, 0xFF000000u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF000000u, 0xFF000000u},
        {0xFFFFFFFFu, 0xFF000000u},
        {0xFF808080u}};
    for (std::size_t level = 0; level < levels.size(); ++level) {
        std::vector<std::uint32_t> pixels(levels[level].size());
        glGetTexImage(GL_TEXTURE_2D, static_cast<GLint>(level), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
        EXPECT_EQ(pixels, levels[level]) << "level " << level;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A texture dropped with its image (a level left) frees its upload at the next eviction, however
// recently it was drawn; one still shown stays.
TEST(GpuTextureCache, UploadsOfDroppedImagesGoAtTheNextEviction) {
    WK_REQUIRE_GL();
    wk::GpuTextureCache cache;
    auto kept = wk::Texture::fromAsset("kept", std::make_shared<wk::Image>(4, 4, true, 0xFF808080u), true);
    auto dropped = wk::Texture::fromAsset("dropped", std::make_shared<wk::Image>(4, 4, true, 0xFF808080u), true);
    bool mip = false;
    const unsigned keptName = cache.get(kept.get(), 1, mip);
    const unsigned droppedName = cache.get(dropped.get(), 1, mip);
    dropped.reset();
    cache.evict(2, 1000);
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_FALSE(glIsTexture(droppedName));
    EXPECT_TRUE(glIsTexture(keptName));
    EXPECT_EQ(cache.get(kept.get(), 3, mip), keptName);
}

}  // namespace
