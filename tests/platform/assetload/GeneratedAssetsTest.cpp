/*
 * Loads every .glb, .png and .jpg under the generated asset folder and fails if one reports an
 * error or does not end. The test is skipped where generatedFolder() finds no folder, so a build
 * without generated assets still passes. Each file gets its own loader, whose handlers check
 * skeletons and clips while deliverPending() runs.
 */
#include "platform/assetload/AssetLoader.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Skeleton.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// The generator's output folder: $WK_ASSET_FILES, else the build tree's assets/files beside
// this test program (build/tests/platform/assetload/ -> build/assets/files).
fs::path generatedFolder() {
    if (const char* env = std::getenv("WK_ASSET_FILES")) return env;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // The empty path makes the caller skip the test.
    if (ec) return {};
    // The first parent_path() drops the program's name; the other three climb from assetload to
    // the build folder.
    return exe.parent_path().parent_path().parent_path().parent_path() / "assets" / "files";
}

std::vector<std::uint8_t> readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(GeneratedAssets, EveryModelAndImageLoadsCleanly) {
    const fs::path folder = generatedFolder();
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) {
        GTEST_SKIP() << "no generated assets at " << folder;
    }

    const std::vector<std::string> humanJoints = {
        "Base",      "Hip",      "Abdomen",   "Chest", "LShoulder", "LUpperArm", "LForeArm",
        "LHand",     "RShoulder", "RUpperArm", "RForeArm", "RHand",  "Neck",      "Head",
        "Nasion",    "LThigh",   "LLowerLeg", "LFoot", "RThigh",    "RLowerLeg", "RFoot"};
    int files = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".glb" && ext != ".png" && ext != ".jpg") continue;
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        ++files;
        wk::AssetLoader loader;
        std::vector<std::string> errors;
        std::vector<std::string> clips;
        bool ended = false;
        loader.loadFailed.connect([&](const std::string&, const std::string& m) { errors.push_back(m); });
        loader.endOfFile.connect([&](const std::string&) { ended = true; });
        loader.skeletonParsed.connect([&](const std::string& id, const std::shared_ptr<wk::Skeleton>& s) {
            // Only skeletons with exactly 21 joints are compared with the list, name by name at
            // the same index.
            if (s->jointCount() != humanJoints.size()) return;
            for (std::size_t i = 0; i < humanJoints.size(); ++i) EXPECT_EQ(s->joint(i).name, humanJoints[i]) << id;
        });
        loader.clipParsed.connect([&](const std::string& id, const std::shared_ptr<wk::SkeletonClipData>& c) {
            clips.push_back(id);
            // The fatal form leaves only this handler, but it keeps back() from being called on an
            // empty vector.
            ASSERT_FALSE(c->durations.empty()) << id;
            EXPECT_EQ(c->durations.back(), 0u) << id;
            EXPECT_EQ(c->frames.size(), c->durations.size()) << id;
        });
        // The bytes are a temporary, gone before deliverPending() runs, so load() cannot put off
        // reading them.
        loader.load(name, readAll(entry.path()));
        loader.deliverPending();
        EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0]);
        EXPECT_TRUE(ended);
        // A human clip file holds exactly one clip, named like the file.
        if (name.rfind("anim_human_", 0) == 0) {
            EXPECT_EQ(clips, std::vector<std::string>{wk::AssetLoader::assetId(name)});
        }
    }
    // Without this, a folder with no matching file would pass with nothing checked.
    EXPECT_GT(files, 0);
}

}  // namespace
