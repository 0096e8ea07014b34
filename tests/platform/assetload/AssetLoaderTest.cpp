/*
 * Checks that file bytes become named assets, reported through signals and only after loading.
 * load() and loadAll() stay silent; deliverPending(), or a task given to the poster, sends the
 * notices. The tests connect a Recorder before loading and compare its log, so the order of
 * notices counts as much as their presence. For each file endOfFile comes last, after a failure
 * too.
 */
#include "TestAssets.h"

#include "platform/assetload/AssetLoader.h"
#include "platform/image/Image.h"
#include "platform/image/ImageCodec.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Skeleton.h"
#include "platform/scene/Texture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace {

using wk::AssetLoader;

// Records every notice as "kind:name" in order.
struct Recorder {
    std::vector<std::string> log;
    // Only the latest asset of each kind is kept here, while the log keeps every notice.
    std::shared_ptr<wk::Geometry> geometry;
    std::shared_ptr<wk::Skeleton> skeleton;
    std::shared_ptr<wk::SkeletonClipData> clip;
    std::shared_ptr<wk::Texture> texture;
    std::string error;

    // The handlers capture this, so a Recorder must stay at one address while its loader can still
    // deliver. Where many are needed they are held by unique_ptr.
    explicit Recorder(AssetLoader& l) {
        l.geometryParsed.connect([this](const std::string& n, const std::shared_ptr<wk::Geometry>& g) {
            log.push_back("geometry:" + n);
            geometry = g;
        });
        l.skeletonParsed.connect([this](const std::string& n, const std::shared_ptr<wk::Skeleton>& s) {
            log.push_back("skeleton:" + n);
            skeleton = s;
        });
        l.clipParsed.connect([this](const std::string& n, const std::shared_ptr<wk::SkeletonClipData>& c) {
            log.push_back("clip:" + n);
            clip = c;
        });
        l.textureParsed.connect([this](const std::string& n, const std::shared_ptr<wk::Texture>& t) {
            log.push_back("texture:" + n);
            texture = t;
        });
        l.loadFailed.connect([this](const std::string& file, const std::string& message) {
            log.push_back("error:" + file);
            error = message;
        });
        l.endOfFile.connect([this](const std::string& file) { log.push_back("end:" + file); });
    }
};

TEST(AssetLoader, AssetIdTable) {
    // The id is the last path component without its final extension: "x.tar.gz" loses only ".gz",
    // and the dot in "dir.v2/file" does not count because it belongs to a folder.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"g_stamp.awd", "g_stamp"},   {"g_stamp.glb", "g_stamp"},     {"g_stamp", "g_stamp"},
        {"a/b/t_x.png", "t_x"},       {"stamp_geom", "stamp_geom"},   {"dir.v2/file", "file"},
        {"x.tar.gz", "x.tar"},        {"", ""},
    };
    for (const auto& [name, id] : cases) EXPECT_EQ(AssetLoader::assetId(name), id) << name;
}

TEST(AssetLoader, ModelNoticesArriveAfterLoadInOrder) {
    AssetLoader loader;
    Recorder r(loader);
    loader.load("models/g_test.glb", makeTestModel().glb());
    EXPECT_TRUE(r.log.empty()) << "nothing may be reported inside load()";
    // The count is of notices, not files: three assets plus the end of the file.
    EXPECT_EQ(loader.deliverPending(), 4u);
    EXPECT_EQ(r.log, (std::vector<std::string>{"geometry:box_geom", "skeleton:skel_test", "clip:anim_test_wave",
                                               "end:models/g_test.glb"}));

    ASSERT_EQ(r.geometry->partCount(), 2u);
    const wk::SubGeometry& p0 = r.geometry->part(0);
    EXPECT_EQ(p0.indices, (std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2}));
    EXPECT_EQ(p0.positions[1], glm::vec3(1, 0, 0));
    EXPECT_EQ(p0.uv1[1], glm::vec2(1, 0.5f));
    EXPECT_EQ(p0.jointIndices[1], glm::u16vec4(1, 2, 0, 0));
    // At most two of a vertex's four joint slots are in use here, as in (1, 2, 0, 0) above.
    EXPECT_EQ(p0.jointsPerVertex, 2);
    // The part without normals gets derived ones.
    EXPECT_EQ(r.geometry->part(1).normals.size(), 3u);

    ASSERT_EQ(r.skeleton->jointCount(), 3u);
    EXPECT_EQ(r.skeleton->joint(2).name, "Tip");
    EXPECT_EQ(r.skeleton->joint(2).parentIndex, 1);
    // glm indexes by column first, so [3][1] is the y of the translation.
    EXPECT_EQ(r.skeleton->joint(2).inverseBindPose[3][1], -20.0);
    EXPECT_EQ(r.skeleton->jointIndex("Middle"), 1);

    EXPECT_TRUE(r.clip->looping);
    // Each duration is the gap to the next key: keys at 0, 40 and 120 ms give 40 and 80, and the
    // last frame gets 0.
    EXPECT_EQ(r.clip->durations, (std::vector<std::uint32_t>{40, 80, 0}));
    EXPECT_EQ(r.clip->totalDuration(), 120u);
    ASSERT_EQ(r.clip->frames.size(), 3u);
    // glTF stores (x, y, z, w); the pose keeps the same rotation.
    const glm::dquat q = r.clip->frames[2].jointPoses[2].orientation;
    // A half turn about z is z = 1, w = 0. glm's quaternion constructor takes w first, so passing
    // the glTF order straight through would put the 1 in y.
    EXPECT_NEAR(q.z, 1.0, 1e-6);
    EXPECT_NEAR(q.w, 0.0, 1e-6);
    EXPECT_EQ(r.clip->frames[0].jointPoses[0].translation, glm::dvec3(1, 2, 3));
}

TEST(AssetLoader, ImageBecomesTextureNamedAfterTheFile) {
    wk::Image image(4, 2, true, 0x80FF0000u);
    // One corner pixel differs from the fill, so swapped axes or rows would show when it is read
    // back.
    image.setPixel32(3, 1, 0xFF00FF00u);
    const std::vector<std::uint8_t> png = wk::ImageCodec::encodePng(image);
    AssetLoader loader;
    Recorder r(loader);
    loader.load("t_stamp.png", png);
    loader.deliverPending();
    EXPECT_EQ(r.log, (std::vector<std::string>{"texture:t_stamp", "end:t_stamp.png"}));
    ASSERT_TRUE(r.texture && r.texture->image());
    EXPECT_EQ(r.texture->name(), "t_stamp");
    EXPECT_EQ(r.texture->kind(), wk::Texture::Kind::Asset);
    EXPECT_TRUE(r.texture->hasAlpha());
    EXPECT_EQ(r.texture->image()->width(), 4);
    EXPECT_EQ(r.texture->image()->getPixel32(3, 1), 0xFF00FF00u);
}

// A broken file reports an error naming it, delivers none of its assets, and still ends.
TEST(AssetLoader, BrokenFilesEndWithErrorThenEndOfFile) {
    std::vector<std::uint8_t> truncated = makeTestModel().glb();
    // The GLB header still states the full length, so it now claims more bytes than there are.
    truncated.resize(truncated.size() - 40);
    wk::Image image(8, 8, false);
    std::vector<std::uint8_t> badPng = wk::ImageCodec::encodePng(image);
    badPng.resize(badPng.size() / 2);
    GlbBuilder badSkin = makeTestModel();
    badSkin.model().skins[0].joints = {1, 0, 2};  // a child listed before its parent

    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> cases = {
        {"g_trunc.glb", truncated},
        {"t_half.png", badPng},
        {"g_junk.glb", {1, 2, 3, 4, 5}},
        {"g_empty.glb", {}},
        {"g_skin.glb", badSkin.glb()},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        AssetLoader loader;
        Recorder r(loader);
        loader.load(name, bytes);
        loader.deliverPending();
        // The whole log is compared: the skin case still has its meshes, yet no geometry notice
        // may appear once any part of the file fails.
        EXPECT_EQ(r.log, (std::vector<std::string>{"error:" + name, "end:" + name}));
        EXPECT_NE(r.error.find(name), std::string::npos) << r.error;
    }
}

// Files parsed side by side come out as one by one: each loader its own notices, posted in the
// order of the files, broken ones among them included.
TEST(AssetLoader, FilesLoadedTogetherDeliverAsLoadedOneByOne) {
    // The jobs refer to these bytes through spans, so the model and the images must outlive the
    // loadAll() calls.
    const std::vector<std::uint8_t> model = makeTestModel().glb();
    std::vector<std::vector<std::uint8_t>> images;
    // Width and colour both depend on i, so an image handed to the wrong loader is noticed.
    for (int i = 0; i < 9; ++i) images.push_back(wk::ImageCodec::encodePng(wk::Image(16 + i, 8, false, 0xFF000000u + i)));
    std::vector<std::pair<std::string, std::span<const std::uint8_t>>> files = {{"g_a.glb", model}, {"g_junk.glb", {}}};
    for (int i = 0; i < 9; ++i) files.push_back({"t_" + std::to_string(i) + ".png", images[i]});

    // One thread, fewer threads than the 11 files, and more threads than files.
    for (const unsigned threads : {1u, 4u, 64u}) {
        SCOPED_TRACE(threads);
        std::vector<std::string> order;
        std::vector<AssetLoader::Task> posted;
        std::vector<std::unique_ptr<AssetLoader>> loaders;
        std::vector<std::unique_ptr<Recorder>> recorders;
        std::vector<AssetLoader::Job> jobs;
        for (const auto& [name, bytes] : files) {
            // The poster appends to a plain vector without a lock, so loadAll() must not call it
            // from two threads at once.
            loaders.push_back(std::make_unique<AssetLoader>([&posted](AssetLoader::Task t) { posted.push_back(std::move(t)); }));
            recorders.push_back(std::make_unique<Recorder>(*loaders.back()));
            // A second handler beside the Recorder's own gathers the ends from all loaders in one
            // list, which shows the order across files.
            loaders.back()->endOfFile.connect([&order](const std::string& file) { order.push_back(file); });
            jobs.push_back({loaders.back().get(), name, bytes});
        }
        AssetLoader::loadAll(jobs, threads);
        ASSERT_EQ(posted.size(), files.size());
        EXPECT_TRUE(order.empty()) << "nothing may be reported inside loadAll()";
        for (auto& task : posted) task();
        ASSERT_EQ(order.size(), files.size());
        for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(order[i], files[i].first);
        EXPECT_EQ(recorders[0]->log.size(), 4u);
        EXPECT_EQ(recorders[1]->log, (std::vector<std::string>{"error:g_junk.glb", "end:g_junk.glb"}));
        for (int i = 0; i < 9; ++i) {
            // The model and the empty file come first, so image i belongs to recorder 2 + i.
            const Recorder& r = *recorders[2 + i];
            ASSERT_TRUE(r.texture && r.texture->image());
            EXPECT_EQ(r.texture->name(), "t_" + std::to_string(i));
            EXPECT_EQ(r.texture->image()->width(), 16 + i);
            EXPECT_EQ(r.texture->image()->getPixel32(0, 0), 0xFF000000u + i);
        }
    }
    AssetLoader::loadAll({}, 4);  // nothing to do is no fault
}

TEST(AssetLoader, PostedDeliveryRunsLaterAndIsDroppedWithTheLoader) {
    std::vector<AssetLoader::Task> queue;
    // The queue lives outside the block below, so a task can outlast the loader that posted it.
    const auto poster = [&queue](AssetLoader::Task t) { queue.push_back(std::move(t)); };
    {
        AssetLoader loader(poster);
        Recorder r(loader);
        loader.load("g_test.glb", makeTestModel().glb());
        EXPECT_TRUE(r.log.empty());
        ASSERT_EQ(queue.size(), 1u);
        queue[0]();
        EXPECT_EQ(r.log.size(), 4u);
        EXPECT_FALSE(loader.hasPending());

        // Two files keep their request order.
        const std::vector<std::uint8_t> junk = {1, 2};
        loader.load("a.glb", junk);
        loader.load("b.glb", junk);
        r.log.clear();
        // queue[0] has already run, so index 1 is the first task posted for these loads. Running
        // it delivers both files, in the order of the calls.
        queue[1]();
        EXPECT_EQ(r.log, (std::vector<std::string>{"error:a.glb", "end:a.glb", "error:b.glb", "end:b.glb"}));
        queue.clear();
        // Still undelivered when the block ends and destroys the loader. The task must notice this
        // by itself, so it cannot rely on a bare pointer to the loader.
        loader.load("g_test.glb", makeTestModel().glb());
    }
    // The loader is gone: its posted delivery must do nothing.
    ASSERT_EQ(queue.size(), 1u);
    queue[0]();
}

}  // namespace
