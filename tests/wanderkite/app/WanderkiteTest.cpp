/*
 * Runs the game object through level creation and through the start-up move of old save files.
 * Level tests create each of the seven levels by index and compare names, partition layers and
 * registration order with tables. Migration tests fill a store with the old layout, call initGame
 * and look for the files under the "history" story. The store is swapped per test: in memory, in
 * memory with one failing write, or on disk.
 */
#include "core/partition/GamePartition3D.h"
#include "game/GameLevel.h"
#include "obj/base/GameObject.h"
#include "obj/system/GameObjectManager.h"
#include "platform/bytes/Amf3.h"
#include "platform/core/PlatformError.h"
#include "platform/files/FsPath.h"
#include "platform/files/TemporaryFolder.h"
#include "platform/scene/Scene.h"
#include "tests/game/DiskSupport.h"
#include "tests/game/MemorySupport.h"
#include "wanderkite/app/Wanderkite.h"

#include <gtest/gtest.h>

namespace {

using wk::amf::Value;

// Opens up the protected store of the game, so that a test can fill it before initGame runs and
// inspect it afterwards.
class TestWanderkite : public Wanderkite {
public:
    TestWanderkite() { gameSupport_ = std::make_unique<MemorySupport>(this); }
    // The cast is unchecked, so this may be called only while the installed store is a
    // MemorySupport; after replaceSupport with a DiskSupport it would be undefined behaviour.
    MemorySupport& store() { return static_cast<MemorySupport&>(*gameSupport_); }
    void replaceSupport(std::unique_ptr<GameSupport> support) { gameSupport_ = std::move(support); }
};

TEST(WanderkiteTest, LevelTableAndFactory) {
    TestWanderkite game;
    EXPECT_EQ(game.uniqueName(), "wanderkite");
    // The position in this array is the level index, so the order matters as much as the names.
    const char* names[] = {"gallery", "childhood", "school", "company", "spaceshuttle", "mooncity", "island"};
    for (int i = 0; i < 7; ++i) {
        auto level = game.createGameLevel(i);
        ASSERT_TRUE(level) << i;
        EXPECT_EQ(level->uniqueName(), names[i]);
        EXPECT_EQ(level->currentIndex(), i);
        ASSERT_NE(level->gamePartition(), nullptr) << i;
        // Addresses are compared because the scene and the level must share one partition object,
        // not hold two equal ones.
        EXPECT_EQ(&level->scene().partition(), level->gamePartition()) << i;
    }
    // Valid indexes run from 0 to 6; the first one past either end gives null instead of throwing.
    EXPECT_EQ(game.createGameLevel(7), nullptr);
    EXPECT_EQ(game.createGameLevel(-1), nullptr);
    EXPECT_EQ(game.applicationInfo().at("parseappid").size(), 40u);
}

TEST(WanderkiteTest, EveryLevelInstallsItsOwnPartitionLayers) {
    TestWanderkite game;
    struct Layer {
        int cy, yHalf, n, xNum, zNum;
    };
    struct Case {
        std::vector<Layer> layers;
        // Each start is the number of cells in the layers before it. For mooncity the first layer
        // has 20 * 10 = 200 cells, so the second starts at 200; for spaceshuttle it has 1 * 1, so
        // the second starts at 1. In both, the lower layer ends at y 81920 and the upper begins at
        // 512000 - 409600 = 102400, so they do not overlap.
        std::vector<std::int32_t> starts;
    } cases[7] = {
        {{{0, 20480, 12, 1, 1}}, {0}},                                  // gallery
        {{{0, 81920, 10, 10, 10}}, {0}},                                // childhood
        {{{0, 81920, 7, 20, 10}}, {0}},                                 // school
        {{{0, 81920, 7, 10, 10}}, {0}},                                 // company
        {{{0, 81920, 18, 1, 1}, {512000, 409600, 20, 1, 1}}, {0, 1}},   // spaceshuttle
        {{{0, 81920, 7, 20, 10}, {512000, 409600, 22, 1, 1}}, {0, 200}}, // mooncity
        {{{0, 81920, 20, 1, 1}}, {0}},                                  // island
    };
    for (int i = 0; i < 7; ++i) {
        auto level = game.createGameLevel(i);
        const GamePartitionRootNode& root = level->gamePartition()->gameRootNode();
        // This has to stop the test on a mismatch, since the loop below uses the same k to index
        // the expected layers.
        ASSERT_EQ(root.layer_v().size(), cases[i].layers.size()) << i;
        EXPECT_EQ(root.layerStartIndex_v(), cases[i].starts) << i;
        for (std::size_t k = 0; k < root.layer_v().size(); ++k) {
            const GamePartitionLayer& got = root.layer_v()[k];
            const Layer& want = cases[i].layers[k];
            EXPECT_EQ(got.centerX(), 0);
            EXPECT_EQ(got.centerZ(), 0);
            EXPECT_EQ(got.centerY(), want.cy) << i;
            EXPECT_EQ(got.yHalfHeight(), want.yHalf) << i;
            EXPECT_EQ(got.xzHalfCellSizeNum(), want.n) << i;
            EXPECT_EQ(got.xNum(), want.xNum) << i;
            EXPECT_EQ(got.zNum(), want.zNum) << i;
            EXPECT_TRUE(got.bExclusive());
            EXPECT_FALSE(got.bNeedTestEachCellInFrustum());
        }
    }
}

TEST(WanderkiteTest, EveryLevelRegistersThePictureElementRightAfterTheGizmoElement) {
    TestWanderkite game;
    for (int i = 0; i < 7; ++i) {
        auto level = game.createGameLevel(i);
        const auto& order = level->gameObjectManager()->registrationOrder();
        // Guards the two fixed indexes below; a shorter list would be read out of bounds.
        ASSERT_GE(order.size(), 2u) << i;
        EXPECT_EQ(order[0]->uniqueName(), "GOCommonElement") << i;
        EXPECT_EQ(order[1]->uniqueName(), "picturecommonelement") << i;
    }
}

TEST(WanderkiteTest, InitGameUnlocksEveryLevelAndMovesTheOldLayoutOnce) {
    TestWanderkite game;
    // The stored unlock index 2 decides how far the move goes: gallery (0) and school (2) are
    // carried over, island (6) is not.
    MemorySupport& s = game.store();
    // The older layout keeps its files directly in the game folder ("" here).
    s.put("", "unlocklevel.dat", Value(2));
    s.put("", "score.dat", Value(9));
    // The second field of the script line, ob1, is also the prefix of the picture and settings
    // files stored next, and both must follow the script into history.
    s.put("", "school_2_b.dat",
          Value::object("GameBuildScript",
                        {{"buildScript_v", Value::objectVector("String", {Value("PlanePicture_SamplePPic1;ob1;Pic;")})}}));
    s.putBytes("", "ob1_p.png", {1, 2, 3});
    s.put("", "ob1_s.dat", Value::object("CustomSetting"));
    // Here the key Ada plays the same part as ob1 above: it is the prefix of a file that belongs
    // to the entry.
    s.put("", "gallery_0_i.dat", Value::dictionary({{Value("Ada"), Value::object("GameInputScript")}}));
    s.putBytes("", "Ada_f.png", {});
    s.put("", "island_6_b.dat", Value::object("GameBuildScript"));  // beyond the old unlock index

    game.initGame();

    std::int32_t unlock = 0;
    // The new index is 6, the last level, and lives in the "default" story, while the old score
    // goes to "history".
    ASSERT_TRUE(s.value("default", "unlocklevel.dat")->asInt(unlock));
    EXPECT_EQ(unlock, 6);
    EXPECT_EQ(s.registered, (std::vector<std::string>{"history"}));
    std::int32_t score = 0;
    ASSERT_TRUE(s.value("history", "score.dat")->asInt(score));
    EXPECT_EQ(score, 9);
    EXPECT_TRUE(s.has("history", "school_2_b.dat"));
    EXPECT_TRUE(s.has("history", "ob1_p.png"));
    EXPECT_TRUE(s.has("history", "ob1_s.dat"));
    EXPECT_TRUE(s.has("history", "gallery_0_i.dat"));
    EXPECT_FALSE(s.has("history", "Ada_f.png"));  // empty bytes are not copied
    EXPECT_FALSE(s.has("history", "island_6_b.dat"));
    EXPECT_EQ(s.story, std::optional<std::string>("default"));

    // With "history" registered, a later start only rewrites the unlock index.
    const auto files = s.files.size();
    game.initGame();
    EXPECT_EQ(s.files.size(), files);
}

// A store that fails one write, as a migration cut short would leave it.
class FailingOnceSupport : public MemorySupport {
public:
    using MemorySupport::MemorySupport;
    // The story check limits the failure to writes made into history. The name is cleared before
    // the throw, so the same write succeeds when it is tried again.
    bool saveObject(const wk::amf::Value& object, const std::string& path) override {
        if (path == failOn && story == std::optional<std::string>("history")) {
            failOn.clear();
            throw wk::PlatformError("the write was cut short");
        }
        return MemorySupport::saveObject(object, path);
    }
    using MemorySupport::saveObject;
    std::string failOn;
};

TEST(WanderkiteTest, AMigrationCutShortRunsAgainAtTheNextStart) {
    TestWanderkite game;
    auto support = std::make_unique<FailingOnceSupport>(&game);
    // Taken before the move below: moving the unique_ptr hands over ownership but leaves the
    // object where it is, so the reference stays good as long as the game keeps this store.
    FailingOnceSupport& s = *support;
    game.replaceSupport(std::move(support));
    s.put("", "unlocklevel.dat", Value(0));
    s.put("", "gallery_0_i.dat", Value::dictionary({{Value("Ada"), Value::object("GameInputScript")}}));
    s.put("", "Ada_s.dat", Value::object("CustomSetting"));
    s.failOn = "Ada_s.dat";

    // The error must leave initGame, and history must not be registered by then. Were it
    // registered before the copying ended, the second start would skip the move and Ada_s.dat
    // would stay behind.
    EXPECT_THROW(game.initGame(), wk::PlatformError);
    EXPECT_TRUE(s.registered.empty());  // not marked done
    game.initGame();
    EXPECT_EQ(s.registered, (std::vector<std::string>{"history"}));
    EXPECT_TRUE(s.has("history", "Ada_s.dat"));
}

// The real store on disk, in a fresh process where no class alias is registered yet.
TEST(WanderkiteTest, AnOldBuildScriptOnDiskMovesIntoHistory) {
    // Declared before the game so that it is destroyed after it; the folder then outlives the
    // store that works inside it.
    wktest::TemporaryFolder docs;
    TestWanderkite game;
    game.replaceSupport(std::make_unique<DiskSupport>(&game, docs.path()));
    const wk::FsPath gameFolder = wk::FsPath(docs.path()).resolve("qor_story/wanderkite");
    // Bytes as the old layout wrote them, made by hand: the writer needs no alias table.
    const Value script = Value::object(
        "GameBuildScript", {{"buildScript_v", Value::objectVector("String", {Value("PlanePicture_SamplePPic1;ob1;Pic;")})}});
    std::vector<std::uint8_t> bytes;
    wk::amf::Amf3Writer(bytes).write(script);
    gameFolder.resolve("gallery_0_b.dat").writeBytes(bytes);

    game.initGame();
    // The moved script must equal the original byte for byte, not just decode to the same value.
    EXPECT_EQ(gameFolder.resolve("history/gallery_0_b.dat").readBytes(), bytes);
    EXPECT_TRUE(gameFolder.resolve("history/unlocklevel.dat").exists());
    EXPECT_TRUE(game.gameSupport()->loadStory_a().asArray()->find("history"));
    EXPECT_TRUE(static_cast<DiskSupport&>(*game.gameSupport()).messages.empty());
}

}  // namespace
