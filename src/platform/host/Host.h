#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/Signal.h"
#include "platform/display/DrawList.h"
#include "platform/host/HostOptions.h"

union SDL_Event;

namespace wk {

class GlRenderer2D;
class Image;
class Stage;
class TouchInput;

// The desktop host: an SDL2 window with an OpenGL 3.3 core context (libepoxy), the stage and the
// pump. One iteration: OS events -> queued completions -> due timers -> enter-frame -> render
// (if requested) -> compose and present the display list. With SDL_VIDEODRIVER=offscreen the
// same code renders without a display.
class Host {
public:
    explicit Host(const HostOptions& options);  // throws PlatformError when SDL or GL fails
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    Stage& stage() { return *stage_; }
    // Finger events as touch points over the stage (the primary touch also drives the pointer).
    TouchInput& touch() { return *touch_; }
    GlRenderer2D& renderer() { return *renderer_; }
    const HostOptions& options() const { return options_; }

    // Runs until quit, or for options.frames iterations when that is not 0 (headless or in a
    // window). SIGINT and SIGTERM ask for a quit; a second one ends the process at once.
    void runFrames();
    // runFrames(), then the screenshot when asked (a failure to write it raises PlatformError).
    // Returns the process exit code.
    int run();
    // One pump iteration. Returns false once quit was requested.
    bool iterate();
    void requestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }
    // Whether runFrames() has reached options.frames.
    bool framesDone() const;
    std::uint64_t iterations() const { return iterations_; }

    // The last composed frame, read back from the framebuffer.
    std::unique_ptr<Image> captureFrame();
    // Writes captureFrame() as PNG, through a temporary file renamed into place.
    void saveScreenshot(const std::string& path);

    // Runs after the display list is composed and before the frame is presented.
    Signal<> framePresented;
    // Every SDL event the pump takes, after the host has handled it: the game-controller
    // services made while the host lives listen here.
    Signal<const SDL_Event&> sdlEvent;

private:
    void pumpEvents();
    void compose();

    HostOptions options_;
    struct Window;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Stage> stage_;
    std::unique_ptr<TouchInput> touch_;
    std::unique_ptr<GlRenderer2D> renderer_;
    DrawList drawList_;
    bool quit_ = false;
    std::uint64_t iterations_ = 0;
    int drawableWidth_ = 0;
    int drawableHeight_ = 0;
};

}  // namespace wk
