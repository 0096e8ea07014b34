// Starts the real game headless through the offscreen video driver and checks what it drew.

#include "platform/image/Image.h"
#include "platform/image/ImageCodec.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What one run left behind. The image stays null when no screenshot could be read, so tests assert
// it before they use it.
struct Shot {
    std::unique_ptr<wk::Image> image;
    int exitCode = -1;
};

// Runs the game through the shell, waits for it without a time limit and loads the screenshot it
// wrote. The frame count is part of the file name, so runs of different lengths in one folder keep
// separate pictures, while they share the same documents folder.
Shot runGame(int frames, const fs::path& dir) {
    const fs::path png = dir / ("frame" + std::to_string(frames) + ".png");
    // Assignments in front of a command hold for that command alone, so the test's own environment
    // is unchanged. The single quotes keep paths with spaces in one piece.
    const std::string cmd = "WK_DOCUMENTS_DIR='" + (dir / "docs").string() + "' WK_SETTINGS_FILE='" +
                            (dir / "settings.json").string() + "' SDL_VIDEODRIVER=offscreen '" WK_GAME_BINARY
                            "' --headless --frames " + std::to_string(frames) + " --size 640x360 --screenshot '" +
                            png.string() + "'";
    Shot shot;
    // On POSIX this is a wait status and not the plain exit code. Zero still means a normal exit
    // with 0, so compare it only with 0.
    shot.exitCode = std::system(cmd.c_str());
    std::ifstream in(png, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!bytes.empty()) shot.image = wk::ImageCodec::decode(bytes, png.string());
    return shot;
}

// Pixels in the rectangle whose colour is near rgb.
int countNear(const wk::Image& img, int x0, int y0, int x1, int y1, std::uint32_t rgb, int tolerance) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::uint32_t p = img.pixels()[y * img.width() + x];
            // The channels become int before the subtraction, as the unsigned difference would
            // wrap: 16 - 32 has to give -16, and so a distance of 16.
            const int dr = std::abs(static_cast<int>((p >> 16) & 255) - static_cast<int>((rgb >> 16) & 255));
            const int dg = std::abs(static_cast<int>((p >> 8) & 255) - static_cast<int>((rgb >> 8) & 255));
            const int db = std::abs(static_cast<int>(p & 255) - static_cast<int>(rgb & 255));
            if (dr <= tolerance && dg <= tolerance && db <= tolerance) ++n;
        }
    }
    return n;
}

// Gives each test a scratch folder named after the process and removes it afterwards.
// CommandLineTest builds on the same folder.
class SmokeTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("wk_smoke_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(SmokeTest, ShowsTheCoverThenLevelZeroWithItsRunningClock) {
    const Shot cover = runGame(1, dir_);
    ASSERT_EQ(cover.exitCode, 0);
    ASSERT_TRUE(cover.image);
    ASSERT_EQ(cover.image->width(), 640);
    // The cover's sky fills the middle of the first frame.
    const int w = cover.image->width();
    const int h = cover.image->height();
    // At 640x360 this is column 320 of row 90. The pixel is used twice: here to see that the cover
    // is bluish, and below as the colour that must be gone from a 40x40 square around the same
    // point.
    const std::uint32_t mid = cover.image->pixels()[(h / 4) * w + w / 2];
    // Compares blue with red instead of testing for an exact colour, so small differences in
    // rendering do not matter.
    EXPECT_GT(static_cast<int>(mid & 255), static_cast<int>((mid >> 16) & 255)) << std::hex << mid;

    // Starts again on the documents folder that the first run used. It asks for the same size, so
    // w and h from the cover fit this image as well.
    const Shot level = runGame(40, dir_);
    ASSERT_EQ(level.exitCode, 0);
    ASSERT_TRUE(level.image);
    // The clock sits in the bottom right corner, drawn in green while the level runs.
    EXPECT_GT(countNear(*level.image, w - 80, h - 24, w, h, 0x00FF00, 60), 10);
    // The cover is gone: no sky blue left in the middle.
    EXPECT_EQ(countNear(*level.image, w / 2 - 20, h / 4 - 20, w / 2 + 20, h / 4 + 20, mid & 0xFFFFFF, 8), 0);
    // The game wrote its start-up files into the default story.
    const fs::path game = dir_ / "docs" / "qor_story" / "wanderkite";
    EXPECT_TRUE(fs::exists(game / "default" / "unlocklevel.dat"));
    // The first start moved the (empty) old layout into "history", the embedded animations included.
    EXPECT_TRUE(fs::exists(game / "history" / "humanplayer_customanim.dat"));
}

}  // namespace

#include "wanderkite/main/GameProcess.h"

namespace {

namespace fs = std::filesystem;

// Adds a launcher with a time limit and a captured error stream, which the shell command in
// runGame does not offer.
class CommandLineTest : public SmokeTest {
protected:
    wktest::GameRun run(std::vector<std::string> args, std::vector<std::string> env = {},
                        std::chrono::milliseconds limit = std::chrono::milliseconds(60000)) {
        wktest::GameLaunch launch;
        launch.args = std::move(args);
        launch.env = {"WK_DOCUMENTS_DIR=" + (dir_ / "docs").string(), "WK_SETTINGS_FILE=" + (dir_ / "none.json").string()};
        // Entries are applied in order, so the caller's come last and can replace the two
        // defaults; a bare name removes a variable from the child.
        launch.env.insert(launch.env.end(), env.begin(), env.end());
        launch.limit = limit;
        // The error file is truncated at each launch, so a test may call this repeatedly and each
        // result holds the text of its own run.
        return wktest::runGameProcess(launch, dir_ / "stderr.txt");
    }
};

TEST_F(CommandLineTest, AScreenshotThatCannotBeWrittenIsReportedOnceAndFailsTheRun) {
    fs::create_directories(dir_ / "a-folder");
    // Two ways for the write to fail: the parent folder does not exist, or the path is itself a
    // folder.
    for (const fs::path& target : {dir_ / "missing-dir" / "x.png", dir_ / "a-folder"}) {
        const wktest::GameRun r = run({"--headless", "--frames", "1", "--screenshot", target.string()});
        ASSERT_TRUE(r.finished) << target << " still running after " << r.elapsed.count() << " ms";
        EXPECT_NE(r.exitCode, 0) << target;
        // Far below the 60 second limit, so a run that hangs for a while before it gives up fails
        // too.
        EXPECT_LT(r.elapsed.count(), 5000) << target;
        const std::vector<std::string> lines = wktest::splitLines(r.errors);
        // Must be an ASSERT, because the next line reads lines[0].
        ASSERT_EQ(lines.size(), 1u) << r.errors;
        EXPECT_NE(lines[0].find("cannot write screenshot " + target.string()), std::string::npos) << lines[0];
    }
    EXPECT_TRUE(fs::is_directory(dir_ / "a-folder"));
}

// Ending is what counts here, and the exit code is not looked at. A run that ignores the signal is
// killed at the limit, which leaves finished false, so the kill cannot pass for a proper end.
TEST_F(CommandLineTest, TermAndInterruptEndAnEndlessRun) {
    for (const int sig : {SIGTERM, SIGINT}) {
        wktest::GameLaunch launch;
        launch.args = {"--headless", "--frames", "0"};
        launch.env = {"WK_DOCUMENTS_DIR=" + (dir_ / "docs").string(), "WK_SETTINGS_FILE=" + (dir_ / "none.json").string()};
        launch.signal = sig;
        // The signal goes out once, at the first poll after 1500 ms; polls are about 10 ms apart.
        launch.signalAfter = std::chrono::milliseconds(1500);
        // Generous: a loaded machine (or a sanitizer build) may take seconds to reach a frame.
        launch.limit = std::chrono::milliseconds(30000);
        const wktest::GameRun r = wktest::runGameProcess(launch, dir_ / "stderr.txt");
        ASSERT_TRUE(r.finished) << "signal " << sig << " did not end the run";
    }
}

TEST_F(CommandLineTest, HelpAndVersionAnswerWithoutAWindow) {
    for (const char* option : {"--help", "-h", "--version"}) {
        const wktest::GameRun r = run({option});
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, 0) << option << ": " << r.errors;
        EXPECT_EQ(r.errors, "") << option;
    }
    // The usage goes to stdout: capture it through a file.
    const std::string out = (dir_ / "help.txt").string();
    // runGameProcess sends the child's stdout to /dev/null, so this call goes through the shell
    // and redirects the output into a file.
    ASSERT_EQ(std::system(("'" WK_GAME_BINARY "' --help > '" + out + "'").c_str()), 0);
    std::ifstream in(out);
    const std::string help((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* word : {"--headless", "--frames", "--screenshot", "--size", "--version", "WK_DOCUMENTS_DIR",
                             "WK_SETTINGS_FILE", "SDL_VIDEODRIVER", "Settings file:", "framerate", "exportdir"})
        EXPECT_NE(help.find(word), std::string::npos) << word;

    const wktest::GameRun bad = run({"--bogus"});
    // The exact value tells a refused option from a failed exec, which gives 127, and from death
    // by a signal, which gives 128 or more.
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.errors.find("unknown option"), std::string::npos);
}

TEST_F(CommandLineTest, HeadlessWithoutAChosenDriverNeedsNoDisplayAndSaysNothing) {
    const fs::path png = dir_ / "shot.png";
    // The bare names in the second list unset these variables in the child, so a display on the
    // test machine cannot hide a dependence on one.
    const wktest::GameRun r = run({"--headless", "--frames", "2", "--screenshot", png.string(), "--size", "320x200"},
                                  {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    // No error lines from probing for a display (notes about the renderer may be there).
    EXPECT_EQ(r.errors.find("XDG_RUNTIME_DIR"), std::string::npos) << r.errors;
    EXPECT_EQ(r.errors.find("error"), std::string::npos) << r.errors;
    EXPECT_TRUE(fs::exists(png));
}

// Leaves out --headless and sets no video driver, so the run uses whatever the environment of the
// test provides.
TEST_F(CommandLineTest, FramesAndScreenshotWorkInAWindowToo) {
    const fs::path png = dir_ / "window.png";
    const wktest::GameRun r = run({"--frames", "3", "--screenshot", png.string(), "--size", "320x200"});
    ASSERT_TRUE(r.finished) << "a windowed run with --frames did not end";
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    std::ifstream in(png, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Checked before decoding, as a missing file reads as an empty vector.
    ASSERT_FALSE(bytes.empty());
    const auto image = wk::ImageCodec::decode(bytes, png.string());
    EXPECT_EQ(image->width(), 320);
}

}  // namespace
