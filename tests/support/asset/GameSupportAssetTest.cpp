/*
 * Drives the asset service and the bitmap texture service without a running engine. The posted
 * tasks go into a plain queue, so a test decides when background work is delivered and can look at
 * the state before and after. The asset tests request names, execute the request, deliver the
 * queue and then count ready notices and held assets. The bitmap tests load encoded pictures onto
 * canvases and check pixels, versions and whether two textures share one image. Where no poster is
 * set, the result is expected as soon as the call returns.
 */
#include "game/MainGame.h"
#include "platform/bytes/Bytes.h"
#include "platform/files/TemporaryFolder.h"
#include "platform/image/Image.h"
#include "platform/image/ImageCodec.h"
#include "platform/scene/Texture.h"
#include "support/asset/EngineAsset.h"
#include "support/asset/GameSupportAsset.h"
#include "support/asset/GameSupportBitmapTexture.h"
#include "support/asset/IEmbedAssetList.h"
#include "support/core/GameSupport.h"
#include "tests/game/DiskSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Embedded files by exact name, answered by name or by id like the real pack.
class MapAssets : public IEmbedAssetList, public AssetLoaderContext {
public:
    const AssetLoaderContext* getAssetLoaderContext() const override { return this; }
    // Names are compared by asset id, so a request for "t_stamp.atf" finds the stored
    // "t_stamp.png". The span points into the map's own vector and stays valid only while that
    // entry is unchanged. No match gives an empty span, and the lookup is counted all the same.
    std::span<const std::uint8_t> bytesFor(std::string_view fileName) const override {
        ++lookups;
        const std::string id = GameSupportAsset::assetId(fileName);
        for (const auto& [name, bytes] : files)
            if (GameSupportAsset::assetId(name) == id) return bytes;
        return {};
    }
    std::map<std::string, std::vector<std::uint8_t>> files;
    mutable int lookups = 0;
};

std::vector<std::uint8_t> png(int w, int h, std::uint32_t argb) {
    wk::Image img(w, h, true, argb);
    return wk::ImageCodec::encodePng(img);
}

// Stands in for the game so that a test can tell how many times the end of an asset round was
// announced.
class CountingGame : public MainGame {
public:
    CountingGame() : MainGame("wanderkite") {}
    void notifyLevelAssetReady() override { ++ready; }
    int ready = 0;
};

// The service holds pointers to the support and the asset list, and its poster writes to the
// queue. Members are destroyed in reverse order, so the service has to stay declared last.
struct AssetFixture : ::testing::Test {
    CountingGame game;
    GameSupport support{&game};
    MapAssets assets;
    std::vector<std::function<void()>> queue;
    GameSupportAsset service{&support, &assets};

    void SetUp() override {
        assets.files["t_stamp.png"] = png(4, 4, 0xFF00FF00);
        assets.files["t_sky.png"] = png(2, 2, 0xFF0000FF);
        assets.files["g_broken.glb"] = {'g', 'l', 'T', 'F', 2, 0, 0, 0, 99, 0, 0, 0};
        service.setPoster([this](std::function<void()> t) { queue.push_back(std::move(t)); });
    }
    // Takes the whole batch out before running it, because a task may post another one and growing
    // the vector during the loop would invalidate its iterators. The outer loop goes on until a
    // batch posts nothing new.
    void deliver() {
        while (!queue.empty()) {
            auto q = std::move(queue);
            queue.clear();
            for (auto& t : q) t();
        }
    }
};

TEST_F(AssetFixture, NothingRequestedIsReadyAtOnceAndDropsWhatWasHeld) {
    service.setAsset("t_old.png", EngineAsset(std::shared_ptr<wk::Texture>(wk::Texture::placeholder("x", false))));
    service.executeAssetRequest();
    EXPECT_EQ(game.ready, 1);
    EXPECT_EQ(service.getAsset("t_old"), nullptr);
}

// The level being left draws until the next one is current: what the new round drops lives on
// until the switch ends.
TEST_F(AssetFixture, DroppedAssetsLiveUntilTheSwitchEnds) {
    std::shared_ptr<wk::Texture> old(wk::Texture::placeholder("x", false));
    // The weak pointer sees whether the texture is still alive without keeping it so. The move on
    // the next line gives the service the test's only strong reference.
    const std::weak_ptr<wk::Texture> watch = old;
    service.setAsset("t_old.png", EngineAsset(std::move(old)));
    service.requestAsset("t_stamp.atf");
    service.executeAssetRequest();
    EXPECT_EQ(service.getAsset("t_old"), nullptr);
    EXPECT_FALSE(watch.expired());
    deliver();
    EXPECT_FALSE(watch.expired());
    // Finishing the loads did not free the old texture; this explicit call does, so whoever ends
    // the switch has to make it.
    service.releaseRetired();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(service.retiredCount(), 0u);
}

TEST_F(AssetFixture, LoadsLaterAndKeepsTexturesTheNextLevelAsksForAgain) {
    service.requestAsset("t_stamp.atf");
    service.requestAsset("t_stamp.png");  // same id: one request
    service.requestAsset("t_sky.atf");
    // Three calls but two ids, since the extension does not count.
    EXPECT_EQ(service.requestCount(), 2u);
    service.executeAssetRequest();
    EXPECT_EQ(game.ready, 0);  // notices come after the call returns
    deliver();
    EXPECT_EQ(game.ready, 1);
    ASSERT_NE(service.getAsset("t_stamp.atf"), nullptr);
    EXPECT_NE(service.getAsset("t_stamp")->texture(), nullptr);

    // The next level asks only for a texture it already has: nothing loads, ready at once.
    const int lookups = assets.lookups;
    // From here no queue is delivered: the ready count must go from 1 to 2 inside the call itself,
    // and the unchanged lookup count shows that the bytes were not asked for again.
    service.requestAsset("t_stamp.atf");
    service.executeAssetRequest();
    EXPECT_EQ(game.ready, 2);
    EXPECT_EQ(assets.lookups, lookups);
    EXPECT_NE(service.getAsset("t_stamp"), nullptr);
    // The second round did not name the sky, so it is dropped although the first round had loaded
    // it.
    EXPECT_EQ(service.getAsset("t_sky"), nullptr);
}

// One file exists but cannot be parsed, the other has no bytes at all. Both must count as settled,
// otherwise the ready notice would not come and the level switch would hang.
TEST_F(AssetFixture, BrokenAndMissingFilesAreReportedAndTheSwitchStillEnds) {
    std::vector<std::string> failed;
    service.assetFailed.connect([&](const std::string& f) { failed.push_back(f); });
    service.requestAsset("g_broken.awd");
    service.requestAsset("g_missing.awd");
    service.executeAssetRequest();
    deliver();
    EXPECT_EQ(game.ready, 1);
    EXPECT_EQ(failed.size(), 2u);
    EXPECT_EQ(service.requestCount(), 0u);
}

TEST(GameSupportBitmapTextureTest, CoversTheTextureAndIgnoresEmptyOrBrokenBytes) {
    CountingGame game;
    GameSupport support(&game);
    GameSupportBitmapTexture service(&support);
    std::vector<std::function<void()>> queue;
    service.setPoster([&](std::function<void()> t) { queue.push_back(std::move(t)); });

    // The test keeps its own pointer to the canvas, so it can read the pixels that the service
    // draws through the texture.
    auto canvas = std::make_shared<wk::Image>(1024, 1024, false, 0xFF000000);
    std::shared_ptr<wk::Texture> texture(wk::Texture::fromBitmap(canvas, false));
    const auto version = texture->version();

    service.loadBitmapTexture(wk::Bytes(), texture);
    EXPECT_EQ(service.runningDecodes(), 0u);

    // 512 x 256, left half red, right half blue: scaled by 2 across and 4 down.
    wk::Image picture(512, 256, false, 0xFFFF0000);
    picture.fillRect({256, 0, 256, 256}, 0xFF0000FF);
    const auto bytes = wk::ImageCodec::encodePng(picture);
    wk::Bytes buffer;
    buffer.writeBytes(bytes.data(), bytes.size());
    service.loadBitmapTexture(buffer, texture);
    EXPECT_EQ(service.runningDecodes(), 1u);
    // A decode counts as running until its posted task has run, which is why the count is 1 before
    // this loop and 0 after it.
    for (auto& t : queue) t();
    queue.clear();
    EXPECT_EQ(service.runningDecodes(), 0u);
    EXPECT_GT(texture->version(), version);
    // Both pixels lie in the last row, so the picture must reach the bottom. Column 511 comes from
    // source column 255, the last red one, and column 512 from 256, the first blue one; a blended
    // edge would fail here.
    EXPECT_EQ(canvas->pixels()[1023 * 1024 + 511], 0xFFFF0000u);
    EXPECT_EQ(canvas->pixels()[1023 * 1024 + 512], 0xFF0000FFu);

    wk::Bytes junk;
    junk.writeUTFBytes("not a picture");
    const auto v2 = texture->version();
    service.loadBitmapTexture(junk, texture);
    for (auto& t : queue) t();
    // The version moves only when something was drawn, so an unchanged one shows that the junk
    // left the canvas alone.
    EXPECT_EQ(texture->version(), v2);
    EXPECT_EQ(service.runningDecodes(), 0u);
}

TEST(GameSupportBitmapTextureTest, BytesThatAreNoPictureAreNamedOnce) {
    wktest::TemporaryFolder docs;
    CountingGame game;
    DiskSupport support(&game, docs.path());
    GameSupportBitmapTexture service(&support);
    std::shared_ptr<wk::Texture> texture(wk::Texture::fromBitmap(std::make_shared<wk::Image>(8, 8, false, 0), false));
    wk::Bytes junk;
    junk.writeUTFBytes("not a picture");
    service.loadBitmapTexture(junk, texture, "ob1_p.png");
    ASSERT_EQ(support.messages.size(), 1u);
    EXPECT_NE(support.messages[0].find("ob1_p.png"), std::string::npos) << support.messages[0];
    // Without a name (a picture that is no stored file) nothing is said.
    service.loadBitmapTexture(junk, texture);
    EXPECT_EQ(support.messages.size(), 1u);
}

// A fresh transparent canvas, as a buildable picture makes one.
std::shared_ptr<wk::Texture> freshTexture(int w, int h) {
    return std::shared_ptr<wk::Texture>(wk::Texture::fromBitmap(std::make_shared<wk::Image>(w, h, true, 0u), true));
}

wk::Bytes bytesOf(const std::vector<std::uint8_t>& v) {
    wk::Bytes b;
    b.writeBytes(v.data(), v.size());
    return b;
}

TEST(GameSupportBitmapTextureTest, AFileDrawnOnAFreshCanvasIsDrawnOnceAndShared) {
    CountingGame game;
    GameSupport support(&game);
    GameSupportBitmapTexture service(&support);
    std::vector<std::function<void()>> queue;
    service.setPoster([&](std::function<void()> t) { queue.push_back(std::move(t)); });
    // Runs one batch only; whatever the tasks post stays queued for the next call.
    auto run = [&] {
        auto q = std::move(queue);
        queue.clear();
        for (auto& t : q) t();
    };

    // The left half is half transparent, so the check for 0x80FF0000 also proves that alpha
    // survives the drawing on a clear canvas.
    wk::Image red(4, 2, true, 0x80FF0000);
    red.fillRect({2, 0, 2, 2}, 0xFF0000FF);
    const wk::Bytes file = bytesOf(wk::ImageCodec::encodePng(red));
    const std::span<const std::uint8_t> span(file.data(), file.size());

    // Two pictures of one file asked in one frame: the second shares what the first drew.
    auto a = freshTexture(8, 8);
    auto b = freshTexture(8, 8);
    // The last argument marks the canvas as fresh, which lets the service replace its image with a
    // shared one.
    service.loadBitmapTexture(file, a, "a.png", true);
    service.loadBitmapTexture(file, b, "b.png", true);
    // A picture is remembered once its decode has ended, not when it is asked for.
    EXPECT_EQ(service.drawnPicture(span, 8, 8, true), nullptr);
    run();
    ASSERT_NE(a->image(), nullptr);
    EXPECT_EQ(a->image()->pixels()[0], 0x80FF0000u);
    // The width doubles from 4 to 8, so column 7 comes from source column 3, which is blue.
    EXPECT_EQ(a->image()->pixels()[7], 0xFF0000FFu);
    // This compares pointers: both textures hold the very same image, not two equal ones.
    EXPECT_EQ(b->sharedImage(), a->sharedImage());
    EXPECT_EQ(service.drawnPicture(span, 8, 8, true), a->sharedImage());

    // Another size, another alpha, other bytes or an unflagged canvas are not that picture.
    EXPECT_EQ(service.drawnPicture(span, 8, 4, true), nullptr);
    EXPECT_EQ(service.drawnPicture(span, 8, 8, false), nullptr);
    wk::Bytes other = bytesOf(wk::ImageCodec::encodePng(wk::Image(4, 2, true, 0xFF00FF00)));
    EXPECT_EQ(service.drawnPicture({other.data(), other.size()}, 8, 8, true), nullptr);
    auto plain = freshTexture(8, 8);
    // Without the flag the file is drawn on the canvas's own image, even though a finished picture
    // of it is already known.
    service.loadBitmapTexture(file, plain, "c.png");
    run();
    EXPECT_NE(plain->sharedImage(), a->sharedImage());
    EXPECT_EQ(plain->image()->pixels()[7], 0xFF0000FFu);

    // A canvas painted before its decode ends keeps its paint under the picture and is not shared
    // or remembered.
    auto painted = freshTexture(8, 8);
    service.loadBitmapTexture(other, painted, "d.png", true);
    // The paint lands between the request and the delivery, so the service has to notice at the
    // end of the decode that the canvas is no longer untouched.
    painted->image()->fillRect({0, 0, 8, 8}, 0xFF123456);
    run();
    EXPECT_EQ(service.drawnPicture({other.data(), other.size()}, 8, 8, true), nullptr);
    auto after = freshTexture(8, 8);
    service.loadBitmapTexture(other, after, "e.png", true);
    run();
    EXPECT_NE(after->sharedImage(), painted->sharedImage());
    EXPECT_EQ(after->image()->pixels()[0], 0xFF00FF00u);
}

TEST(GameSupportBitmapTextureTest, RememberedPicturesStayWithinTheirBudget) {
    CountingGame game;
    GameSupport support(&game);
    GameSupportBitmapTexture service(&support);
    // Three canvases of a third of the budget and more: the least recently used goes.
    const int side = 1700;
    // Each canvas has 2,890,000 pixels. Two make 5,780,000 and must fit, three make 8,670,000 and
    // must not; a changed budget that breaks this stops the build here.
    static_assert(3 * 1700 * 1700 > GameSupportBitmapTexture::DRAWN_PIXEL_BUDGET);
    static_assert(2 * 1700 * 1700 <= GameSupportBitmapTexture::DRAWN_PIXEL_BUDGET);
    std::vector<wk::Bytes> files;
    // One pixel per file keeps encoding cheap, and the different colours give different bytes, so
    // the three count as separate pictures.
    for (std::uint32_t c : {0xFF110000u, 0xFF002200u, 0xFF000033u})
        files.push_back(bytesOf(wk::ImageCodec::encodePng(wk::Image(1, 1, true, c))));
    // Asking is itself a use and changes which picture goes next, so the order of these calls
    // matters.
    auto known = [&](int i) {
        return service.drawnPicture({files[i].data(), files[i].size()}, side, side, true) != nullptr;
    };
    std::vector<std::shared_ptr<wk::Texture>> textures;
    for (int i = 0; i < 2; ++i) {
        textures.push_back(freshTexture(side, side));
        service.loadBitmapTexture(files[i], textures.back(), {}, true);
    }
    EXPECT_TRUE(known(0));  // 0 is now the most recent use
    textures.push_back(freshTexture(side, side));
    service.loadBitmapTexture(files[2], textures.back(), {}, true);
    EXPECT_TRUE(known(0));
    // Picture 0 was used after picture 1, so 1 is the oldest when the third canvas goes over the
    // budget.
    EXPECT_FALSE(known(1));
    EXPECT_TRUE(known(2));
    // A dropped picture still shows where it was drawn.
    EXPECT_EQ(textures[1]->image()->pixels()[0], 0xFF002200u);
}

}  // namespace
