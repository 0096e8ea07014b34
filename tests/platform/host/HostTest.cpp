/*
 * Runs the desktop host headless and looks at what comes out: a screenshot file, captured frames,
 * or a log of the callbacks in the order they ran. Input is pushed onto SDL's queue first, and one
 * call of iterate() then carries it to the stage. The remaining tests check two pure functions,
 * the mapping from SDL keys to key codes and the reading of the command line.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/PlatformError.h"
#include "platform/display/ClipArt.h"
#include "platform/display/Shape2D.h"
#include "platform/host/Host.h"
#include "platform/host/KeyCodes.h"
#include "platform/image/Image.h"
#include "platform/image/ImageCodec.h"
#include "platform/stage/RepeatTimer.h"
#include "platform/stage/Stage.h"

namespace wk {
namespace {

// The process id in the name keeps test runs in parallel processes apart. An existing folder is
// accepted, and the caller removes it when done.
std::filesystem::path tempDir() {
    auto dir = std::filesystem::temp_directory_path() / ("wk_host_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

TEST(Host, HeadlessRunWritesAScreenshotOfTheComposedFrame) {
    const auto dir = tempDir();
    const auto png = dir / "shot.png";
    HostOptions o;
    o.width = 64;
    o.height = 48;
    o.headless = true;
    // With a frame count set, run() returns by itself after five iterations.
    o.frames = 5;
    o.screenshotPath = png.string();
    Host host(o);
    host.stage().setBackgroundColour(0x102030);

    // A box that moves one pixel per frame: the screenshot shows the last frame.
    Shape2D box;
    box.graphics().beginFill(0xFFCC00);
    box.graphics().drawRect(0, 0, 10, 10);
    box.graphics().endFill();
    host.stage().root().addChild(box);
    int frames = 0;
    // The handler runs before the frame is drawn, so frame n shows the box at x = n. The fifth and
    // last frame has it on columns 5 to 14 and rows 0 to 9, which are the edges probed below.
    host.stage().listen(StageEvent::EnterFrame, [&] { box.setX(++frames); });

    EXPECT_EQ(host.run(), 0);
    EXPECT_EQ(host.iterations(), 5u);
    EXPECT_EQ(frames, 5);

    std::ifstream in(png, std::ios::binary);
    ASSERT_TRUE(in.good());
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto img = ImageCodec::decode(bytes, png.string());
    ASSERT_EQ(img->width(), 64);
    ASSERT_EQ(img->height(), 48);
    EXPECT_EQ(img->getPixel(0, 0), 0x102030u);
    EXPECT_EQ(img->getPixel(4, 5), 0x102030u);  // the box has moved on to x = 5
    EXPECT_EQ(img->getPixel(5, 5), 0xFFCC00u);
    EXPECT_EQ(img->getPixel(14, 9), 0xFFCC00u);
    EXPECT_EQ(img->getPixel(15, 9), 0x102030u);
    EXPECT_EQ(img->getPixel(5, 10), 0x102030u);
    EXPECT_FALSE(std::filesystem::exists(png.string() + ".tmp"));
    std::filesystem::remove_all(dir);
}

TEST(Host, IterationPumpsEventsCompletionsTimersFrameRenderThenPresent) {
    std::int64_t now = 5000;
    // The lambda refers to the local variable, so the clock source has to be reset before the test
    // returns.
    Clock::setRuntimeSource([&] { return now; });
    HostOptions o;
    o.width = 32;
    o.height = 32;
    o.headless = true;
    Host host(o);
    Stage& stage = host.stage();

    std::vector<std::string> log;
    stage.keyDown.connect([&](const KeyEvent& e) { log.push_back("key" + std::to_string(e.keyCode)); });
    // The completion is posted before the key event is pushed, yet the key is expected first: the
    // order comes from the host's phases, not from the order of arrival.
    stage.mainQueue().post([&] { log.push_back("completion"); });
    RepeatTimer timer(40);
    timer.tick.connect([&] { log.push_back("timer"); });
    timer.start();
    stage.listen(StageEvent::EnterFrame, [&] {
        log.push_back("enter");
        // The render is requested from within the enter handler and has to arrive in the same
        // iteration, between "enter" and "present".
        stage.requestRender();
    });
    stage.listen(StageEvent::Render, [&] { log.push_back("render"); });
    host.framePresented.connect([&] { log.push_back("present"); });

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_w;
    SDL_PushEvent(&key);
    // The timer was started at 5000 with a period of 40 ms, so moving the clock to 5040 makes it
    // due exactly once.
    now += 40;
    EXPECT_TRUE(host.iterate());
    // The w key reports 87, the code of the capital letter W.
    EXPECT_EQ(log, (std::vector<std::string>{"key87", "completion", "timer", "enter", "render", "present"}));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // A quit event makes iterate() return false, which tells the caller to stop looping.
    EXPECT_FALSE(host.iterate());
    timer.stop();
    Clock::resetSources();
}

TEST(Host, CoverClipComposesOnScreen) {
    HostOptions o;
    o.width = 800;
    o.height = 480;
    o.headless = true;
    Host host(o);
    auto cover = makeGameInit();
    host.stage().root().addChild(*cover);
    host.iterate();
    const auto frame = host.captureFrame();
    // Sky at the top left, the title's white somewhere in the top band.
    EXPECT_EQ(frame->getPixel(2, 2), 0x3C7BD0u);
    // Each comparison adds 0 or 1. The band has 90 rows of 800 pixels, 72000 in all, and more than
    // 500 must be pure white; a loose bound that doesn't depend on exact glyph shapes.
    int white = 0;
    for (int y = 40; y < 130; ++y)
        for (int x = 0; x < 800; ++x) white += frame->getPixel(x, y) == 0xFFFFFFu;
    EXPECT_GT(white, 500);
    // Having been declared later, the clip is destroyed before the host, so it is taken off the
    // stage first.
    host.stage().root().removeChild(*cover);
}

// The wheel reaches the stage as notches, positive away from the user, also from a flipped device;
// a sideways scroll sends nothing.
TEST(Host, MouseWheelTurnsReachTheStage) {
    HostOptions o;
    o.width = 320;
    o.height = 200;
    o.headless = true;
    Host host(o);
    std::vector<double> notches;
    ScopedConnection c = host.stage().mouseWheel.connect([&](double n) { notches.push_back(n); });
    // A zero y is sent as a sideways scroll with x = 1, the case that must not reach the stage.
    auto wheel = [](int y, Uint32 direction) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = y;
        e.wheel.x = y == 0 ? 1 : 0;
        e.wheel.direction = direction;
        SDL_PushEvent(&e);
    };
    wheel(1, SDL_MOUSEWHEEL_NORMAL);
    wheel(-2, SDL_MOUSEWHEEL_NORMAL);
    wheel(1, SDL_MOUSEWHEEL_FLIPPED);
    wheel(0, SDL_MOUSEWHEEL_NORMAL);
    host.iterate();
    // Four events give three notches: the flipped device's 1 arrives as -1, and the sideways
    // scroll adds no entry, not even a 0.
    EXPECT_EQ(notches, (std::vector<double>{1, -2, -1}));
}

TEST(KeyCodes, FixedTable) {
    // Letters map to the codes of their capitals, so SDL's 97 for "a" becomes 65, and digits keep
    // their character codes. The keypad has a range of its own, from 96 to 105. Caps Lock is
    // expected to give 0.
    struct Case {
        int sdl;
        int code;
    } cases[] = {{SDLK_a, 65}, {SDLK_z, 90}, {SDLK_0, 48}, {SDLK_BACKSPACE, 8}, {SDLK_RETURN, 13},
                 {SDLK_LSHIFT, 16}, {SDLK_ESCAPE, 27}, {SDLK_SPACE, 32}, {SDLK_LEFT, 37}, {SDLK_DOWN, 40},
                 {SDLK_DELETE, 46}, {SDLK_KP_0, 96}, {SDLK_KP_9, 105}, {SDLK_F1, 112}, {SDLK_F12, 123},
                 {SDLK_COMMA, 188}, {SDLK_CAPSLOCK, 0}};
    for (const Case& c : cases) EXPECT_EQ(keyCodeFromSdl(c.sdl), c.code) << c.sdl;
}

}  // namespace
}  // namespace wk

namespace wk {
namespace {

TEST(HostOptions, CommandLine) {
    const char* ok[] = {"game", "--headless", "--frames", "12", "--screenshot", "/tmp/x.png", "--size", "320x200"};
    const HostOptions o = parseHostOptions(8, ok);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 12);
    EXPECT_EQ(o.screenshotPath, "/tmp/x.png");
    EXPECT_EQ(o.width, 320);
    EXPECT_EQ(o.height, 200);

    // The cases are a missing value, a negative count, trailing characters after a number, a size
    // without its second half, a zero width and an unknown option. "0x10" is read as width 0 and
    // height 10, not as a hexadecimal number. The arrays have no closing null pointer, so the
    // parser has to stop at the count it is given.
    const std::vector<std::vector<const char*>> bad = {
        {"game", "--frames"}, {"game", "--frames", "-1"}, {"game", "--frames", "3x"},
        {"game", "--size", "320"}, {"game", "--size", "0x10"}, {"game", "--bogus"}};
    for (const auto& args : bad)
        EXPECT_THROW(parseHostOptions(static_cast<int>(args.size()), args.data()), PlatformError) << args.back();
}

}  // namespace
}  // namespace wk
