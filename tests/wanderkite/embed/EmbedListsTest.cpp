/*
 * Checks the lists that serve embedded files and assets out of an asset pack. Fixture tests write
 * a small pack to a temporary folder, open it and hand it to the lists, which then look names up
 * in it. Because the entries hold their own names as bytes, the returned content shows which entry
 * was served. The last test asks the same questions of the pack made by the build.
 */
#include "wanderkite/embed/EmbedAssetList_wander_kite_desktop.h"
#include "wanderkite/embed/EmbedAssetPackage_wander_kite.h"
#include "wanderkite/embed/EmbedFileList_wander_kite.h"
#include "wanderkite/embed/GameEmbedFileList.h"

#include "platform/assetpack/AssetPack.h"
#include "platform/assetpack/AssetPackWriter.h"
#include "platform/bytes/AmfAliasRegistry.h"
#include "platform/core/PlatformError.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Uses the characters of the name as the entry's content, so a wrong lookup shows up as a wrong
// name.
std::vector<std::uint8_t> tag(const std::string& name) { return {name.begin(), name.end()}; }

// A small pack whose every entry holds its own name as bytes.
class EmbedListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder carries the name of the running test, so tests of this fixture do not write
        // over each other's pack when run side by side.
        dir_ = fs::temp_directory_path() / ("wk_embed_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(dir_);
    }
    // Packs are locals of the test body and are already destroyed when the folder is removed here.
    void TearDown() override { fs::remove_all(dir_); }

    // Leaves out the entry called skip, which is how a test gets a pack with one file missing.
    // Each call writes to the same test.pack path, so an earlier pack of the same test should be
    // gone before the next call.
    std::unique_ptr<wk::AssetPack> makePack(bool withAssets, const std::string& skip = "") {
        wk::AssetPackWriter w;
        auto add = [&](const std::string& n) {
            if (n != skip) w.add(n, tag(n));
        };
        for (const auto& n : GameEmbedFileList::samplePictureNames()) add(n);
        for (const auto& n : EmbedFileList_wander_kite::fileNames()) add(n);
        add("Jack_s.dat");  // in the pack but no default of the list
        if (withAssets) {
            // Assets are stored under their packed name, for example g_button.glb, although
            // callers may ask for g_button.awd.
            for (const auto& n : EmbedAssetPackage_wander_kite::fileNames()) add(EmbedAssetPackage_wander_kite::packedName(n));
            for (const auto& n : EmbedAssetPackage_wander_kite::pictureNames()) add(n);
        }
        const std::string path = (dir_ / "test.pack").string();
        w.write(path);
        return wk::AssetPack::open(path);
    }

    static std::string text(const std::optional<wk::Bytes>& b) {
        return b ? std::string(b->vector().begin(), b->vector().end()) : std::string("<none>");
    }

    fs::path dir_;
};

TEST_F(EmbedListsTest, FileListsAnswerOnlyTheirOwnExactNames) {
    const auto pack = makePack(false);
    const GameEmbedFileList base(*pack);
    const EmbedFileList_wander_kite product(*pack);
    struct Case {
        const char* name;
        bool inBase, inProduct;
    };
    // The rows sit on the edges of the name rules: sample pictures 1 and 18 are in while 0 and 19
    // are out, and a leading zero or a change of case is refused. Jack_s.dat is in the pack and
    // still refused, so a list must go by its own names and not by what the pack holds.
    const Case cases[] = {
        {"t_samplepic1.png", true, true},       {"t_samplepic18.png", true, true},   {"t_samplepic19.png", false, false},
        {"t_samplepic0.png", false, false},     {"t_samplepic01.png", false, false}, {"T_samplepic1.png", false, false},
        {"wanderkite_0_c.jpg", false, true},    {"wanderkite_5_c.jpg", false, true}, {"wanderkite_6_c.jpg", false, false},
        {"Kate_s.dat", false, true},            {"Andy3_OP_f.png", false, true},     {"kate_s.dat", false, false},
        {"Jack_s.dat", false, false},           {"Andy_Robe_s.dat", false, false},   {"humanplayer_customanim.dat", false, true},
        {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text(base.getEmbedFile(c.name)), c.inBase ? c.name : "<none>") << c.name;
        EXPECT_EQ(text(product.getEmbedFile(c.name)), c.inProduct ? c.name : "<none>") << c.name;
    }
    // 49 is the size of the two lists together, so adding or dropping a name in either one means
    // changing it here.
    EXPECT_EQ(EmbedFileList_wander_kite::fileNames().size() + GameEmbedFileList::samplePictureNames().size(), 49u);
}

TEST_F(EmbedListsTest, EveryCallGivesAFreshBufferAtItsStart) {
    const auto pack = makePack(false);
    const EmbedFileList_wander_kite list(*pack);
    auto first = list.getEmbedFile("Kate_f.png");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->position(), 0u);
    // Spoils the first buffer in both ways a caller could, by content and by position. If the
    // buffer were shared, the second call would read "Xate_f.png" or start at 3.
    first->vector()[0] = 'X';
    first->setPosition(3);
    const auto second = list.getEmbedFile("Kate_f.png");
    EXPECT_EQ(text(second), "Kate_f.png");
    EXPECT_EQ(second->position(), 0u);
}

TEST_F(EmbedListsTest, AssetContextAnswersByNameOrId) {
    const auto pack = makePack(true);
    const EmbedAssetList_wander_kite_desktop list(*pack);
    const AssetLoaderContext* ctx = list.getAssetLoaderContext();
    ASSERT_NE(ctx, nullptr);
    // Unlike the file buffers, the context is one object that repeated calls return again.
    EXPECT_EQ(ctx, list.getAssetLoaderContext());
    auto str = [&](const char* n) {
        const auto s = ctx->bytesFor(n);
        return std::string(s.begin(), s.end());
    };
    // Four spellings reach one entry: the folder is ignored, and the extension may be the
    // engine's, the packed one or absent.
    for (const char* n : {"g_button.awd", "g_button.glb", "g_button", "assets/g_button.awd"}) EXPECT_EQ(str(n), "g_button.glb") << n;
    EXPECT_EQ(str("t_button.atf"), "t_button.png");
    EXPECT_EQ(str("t_groundblend1.png"), "t_groundblend1.png");
    EXPECT_EQ(str("anim_human_walk"), "anim_human_walk.glb");
    // The sample picture and Kate_s.dat are in this pack, yet the asset context must not answer
    // for them. An unknown name gives empty bytes, not an error.
    for (const char* n : {"g_nothing.awd", "t_samplepic1.png", "Kate_s.dat", ""}) EXPECT_TRUE(ctx->bytesFor(n).empty()) << n;
}

// An asset file the pack lacks is named, answered as no bytes, and the others are still served;
// a missing picture stops the start as before.
TEST_F(EmbedListsTest, MissingAssetFileIsReportedByName) {
    {
        // The inner scopes destroy the list and its pack before the next makePack writes to the
        // same path.
        const auto pack = makePack(true, "g_stamp.glb");
        const EmbedAssetList_wander_kite_desktop list(*pack);
        EXPECT_EQ(list.missingFiles(), std::vector<std::string>{"g_stamp.glb"});
        EXPECT_NE(list.missingMessage().find("\"g_stamp.glb\""), std::string::npos) << list.missingMessage();
        EXPECT_NE(list.missingMessage().find("test.pack"), std::string::npos) << list.missingMessage();
        const AssetLoaderContext* ctx = list.getAssetLoaderContext();
        // The gap is recorded under the packed name but has to hold for the engine name too, while
        // a neighbouring asset is still served.
        EXPECT_TRUE(ctx->bytesFor("g_stamp.awd").empty());
        EXPECT_FALSE(ctx->bytesFor("g_button.awd").empty());
    }
    {
        const auto pack = makePack(true);
        EXPECT_TRUE(EmbedAssetList_wander_kite_desktop(*pack).missingMessage().empty());
    }
    const std::string picture = EmbedAssetPackage_wander_kite::pictureNames().front();
    const auto pack = makePack(true, picture);
    try {
        // For a picture the constructor itself must throw, and the message has to name both the
        // picture and the pack file. FAIL returns from the test, so it is not caught below.
        EmbedAssetList_wander_kite_desktop list(*pack);
        FAIL() << "expected an error";
    } catch (const wk::PlatformError& e) {
        EXPECT_NE(e.message().find(picture), std::string::npos) << e.message();
        EXPECT_NE(e.message().find("test.pack"), std::string::npos) << e.message();
    }
}

// Against the pack the build generated: the real defaults are served and parse.
TEST(EmbedListsOnGeneratedPack, ServesTheGeneratedDefaults) {
    const auto pack = wk::AssetPack::open(WK_ASSET_PACK);
    const EmbedFileList_wander_kite list(*pack);
    for (const auto& n : GameEmbedFileList::samplePictureNames()) EXPECT_TRUE(list.getEmbedFile(n)) << n;
    for (const auto& n : EmbedFileList_wander_kite::fileNames()) EXPECT_TRUE(list.getEmbedFile(n)) << n;
    // The aliases are registered before readAmf decodes the settings, so this test does not depend
    // on another one having done it.
    for (const char* a : {"CustomSetting", "Point", "Vector.<Point>"}) wk::amf::AmfAliasRegistry::global().registerClassAlias(a);
    auto setting = list.getEmbedFile("Kate_s.dat");
    ASSERT_TRUE(setting);
    const wk::amf::Value v = setting->readAmf();
    EXPECT_NE(v.asObject("CustomSetting"), nullptr);

    const EmbedAssetList_wander_kite_desktop assets(*pack);
    // Listed names are passed here, not packed ones, so this also covers the name mapping for each
    // asset in the real pack.
    for (const auto& n : EmbedAssetPackage_wander_kite::fileNames())
        EXPECT_FALSE(assets.getAssetLoaderContext()->bytesFor(n).empty()) << n;
    for (const auto& n : EmbedAssetPackage_wander_kite::pictureNames())
        EXPECT_FALSE(assets.getAssetLoaderContext()->bytesFor(n).empty()) << n;
}

}  // namespace
