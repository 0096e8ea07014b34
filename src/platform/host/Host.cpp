/*
 * Opens an SDL window with an OpenGL context and drives the stage from it, frame by frame. The
 * constructor brings up SDL, window, context, stage, touch input and renderer in that order, since
 * each step needs earlier ones. runFrames() repeats iterate(), which takes the waiting events,
 * steps the stage, composes its display list and swaps buffers; pumpEvents() turns SDL events into
 * stage and touch calls. Quitting goes through quit_, which a window close, a signal or a caller
 * sets and the loop checks between frames.
 */
#include "platform/host/Host.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/Clock.h"
#include "platform/core/PlatformError.h"
#include "platform/host/KeyCodes.h"
#include "platform/image/Image.h"
#include "platform/image/ImageCodec.h"
#include "platform/input/ControllerService.h"
#include "platform/input/InputMethod.h"
#include "platform/input/SdlControllerService.h"
#include "platform/input/TouchInput.h"
#include "platform/render2d/GlRenderer2D.h"
#include "platform/stage/Stage.h"

namespace wk {

namespace {

// Set by the first SIGINT or SIGTERM; the handler resets itself, so a second one ends the
// process even while a long piece of work keeps the pump from running.
volatile std::sig_atomic_t gQuitSignal = 0;

// Only stores to a sig_atomic_t, which a signal handler may do; iterate() and runFrames() turn the
// flag into quit_ on the normal path.
void onQuitSignal(int) { gQuitSignal = 1; }

void installQuitSignals() {
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    // The default action comes back as soon as the signal is delivered, so repeating the same
    // signal terminates the process.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

// Owns the raw SDL handles and frees them in reverse order of creation: context, window,
// subsystems. Each field is tested first, so a Host constructor that throws halfway releases just
// what it had got.
struct Host::Window {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool sdlStarted = false;

    ~Window() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        if (sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
};

// Every failure throws, and ~Host() does not run then. Cleanup falls to the members: renderer_,
// touch_ and stage_ are declared after window_, so they are destroyed before the context they may
// depend on.
Host::Host(const HostOptions& options) : options_(options), window_(std::make_unique<Window>()) {
    if (options_.width <= 0 || options_.height <= 0) throw PlatformError("host: window size must be positive");
    // A rate of zero or less would break the division in runFrames(), so it falls back to 25.
    if (options_.framesPerSecond <= 0) options_.framesPerSecond = 25;

    // SDL's own handlers only queue a quit event, which nothing reads while the game is busy.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    installQuitSignals();
    // Headless needs no display: without a chosen driver, SDL would probe the desktop's first.
    if (options_.headless && !std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw PlatformError(std::string("host: SDL video does not start: ") + SDL_GetError());
    // Set only after a successful start, so ~Window() does not quit subsystems that never came up.
    window_->sdlStarted = true;

    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL;
    flags |= options_.headless ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    window_->window = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       options_.width, options_.height, flags);
    if (!window_->window) throw PlatformError(std::string("host: window cannot be created: ") + SDL_GetError());
    window_->context = SDL_GL_CreateContext(window_->window);
    if (!window_->context)
        throw PlatformError(std::string("host: OpenGL 3.3 core context cannot be created: ") + SDL_GetError());
    SDL_GL_MakeCurrent(window_->window, window_->context);
    // epoxy reports the version as major times ten plus minor, so 3.3 is 33. It asks the current
    // context, hence the SDL_GL_MakeCurrent before it.
    if (epoxy_gl_version() < 33) throw PlatformError("host: OpenGL 3.3 or later is required");
    // Headless runs as fast as it can; a window is paced by the pump, vsync only avoids tearing.
    SDL_GL_SetSwapInterval(options_.headless ? 0 : 1);

    // The drawable size is in pixels and may differ from the size asked for; stage and renderer
    // work with this one.
    SDL_GL_GetDrawableSize(window_->window, &drawableWidth_, &drawableHeight_);
    stage_ = std::make_unique<Stage>(drawableWidth_, drawableHeight_);
    touch_ = std::make_unique<TouchInput>(*stage_);
    renderer_ = std::make_unique<GlRenderer2D>();

    // The factory captures this and is kept outside the Host, so ~Host() must clear it before
    // sdlEvent goes away.
    ControllerService::setFactory(
        [this]() -> std::unique_ptr<ControllerService> { return std::make_unique<SdlControllerService>(&sdlEvent); });
    InputMethod::setBackend([](bool on) { on ? SDL_StartTextInput() : SDL_StopTextInput(); });
}

Host::~Host() {
    // GL objects go while the context is still current.
    if (window_ && window_->context) SDL_GL_MakeCurrent(window_->window, window_->context);
    // The renderer goes first, with the context current. touch_ was built on *stage_, so it goes
    // before the stage; window_ is destroyed last, after this body, together with the context.
    renderer_.reset();
    InputMethod::setBackend({});
    ControllerService::setFactory({});
    touch_.reset();
    stage_.reset();
}

// Drains the whole SDL queue, so one frame sees all input that has arrived. A quit event only sets
// quit_; the events behind it are still handled.
void Host::pumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: quit_ = true; break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        SDL_GL_GetDrawableSize(window_->window, &drawableWidth_, &drawableHeight_);
                        stage_->setSize(drawableWidth_, drawableHeight_);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                    case SDL_WINDOWEVENT_RESTORED:
                        // Gaining focus and being restored can both arrive for one user action;
                        // the active() test lets only a real change through. The same holds for
                        // the opposite pair below.
                        if (!stage_->active()) stage_->activate();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_MINIMIZED:
                        touch_->cancelAll();
                        if (stage_->active()) stage_->deactivate();
                        break;
                    default: break;
                }
                break;
            // SDL's mouse events made from touches are skipped: the touch router drives the
            // pointer from the primary touch itself.
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID) stage_->pointerMove(e.motion.x, e.motion.y);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    stage_->pointerDown(e.button.x, e.button.y);
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    stage_->pointerUp(e.button.x, e.button.y);
                break;
            case SDL_MOUSEWHEEL:
                // Purely horizontal wheel movement is ignored. A flipped direction means the
                // system has inverted the sign, so -1 is passed on as 1.
                if (e.wheel.which != SDL_TOUCH_MOUSEID && e.wheel.y != 0)
                    stage_->pointerWheel(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Finger positions come normalised to the window.
                const double x = e.tfinger.x * stage_->width();
                // For example, 0.5 on a stage 480 high gives 240.
                const double y = e.tfinger.y * stage_->height();
                const int id = static_cast<int>(e.tfinger.fingerId);
                if (e.type == SDL_FINGERDOWN) {
                    touch_->touchBegin(id, x, y);
                } else if (e.type == SDL_FINGERMOTION) {
                    touch_->touchMove(id, x, y);
                } else {
                    touch_->touchEnd(id, x, y);
                }
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                KeyEvent k;
                // Keys outside the table have code 0 and are still sent on. Typed characters do
                // not come from here but from SDL_TEXTINPUT.
                k.keyCode = keyCodeFromSdl(e.key.keysym.sym);
                k.repeat = e.key.repeat != 0;
                k.shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
                k.control = (e.key.keysym.mod & KMOD_CTRL) != 0;
                k.alt = (e.key.keysym.mod & KMOD_ALT) != 0;
                if (e.type == SDL_KEYDOWN) {
                    stage_->keyPressed(k);
                } else {
                    stage_->keyReleased(k);
                }
                break;
            }
            case SDL_TEXTINPUT: stage_->textInput.emit(std::string(e.text.text)); break;
            default: break;
        }
        // Emitted for every event, including the types the switch ignores, so listeners can pick
        // out their own.
        sdlEvent.emit(e);
    }
}

// Rebuilds the draw list from the stage's current state and draws it into the back buffer. It
// neither steps the stage nor swaps, which lets captureFrame() use it as well.
void Host::compose() {
    drawList_.clear();
    stage_->root().compose(drawList_, Matrix2D::identity(), 1.0);
    // Drawing done since the last frame may have left another framebuffer bound; 0 is the window's
    // own.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // A 3D view copied over the whole frame leaves nothing of the clear to see.
    if (!drawList_.opensWithFullCopy(drawableWidth_, drawableHeight_))
        renderer_->clear(drawableWidth_, drawableHeight_, stage_->backgroundColour());
    renderer_->render(drawList_, drawableWidth_, drawableHeight_);
}

bool Host::iterate() {
    SDL_GL_MakeCurrent(window_->window, window_->context);
    if (gQuitSignal) quit_ = true;
    pumpEvents();
    // A quit seen by now ends the iteration before any step or drawing, and the frame is not
    // counted.
    if (quit_) return false;
    stage_->step();
    compose();
    stage_->refreshPointer();
    // Emitted before the swap, while the composed frame is still in the back buffer; after a swap
    // its content is undefined.
    framePresented.emit();
    SDL_GL_SwapWindow(window_->window);
    ++iterations_;
    // A quit requested during the step still lets this frame be shown and counted, then stops the
    // loop.
    return !quit_;
}

bool Host::framesDone() const {
    return options_.frames > 0 && iterations_ >= static_cast<std::uint64_t>(options_.frames);
}

void Host::runFrames() {
    // Whole milliseconds: 25 frames per second give 40, and 30 give 33.
    const std::int64_t period = 1000 / options_.framesPerSecond;
    std::int64_t next = Clock::runtimeMs();
    while (!quit_ && !gQuitSignal) {
        if (framesDone()) break;
        if (!iterate()) break;
        if (!options_.headless) {
            // No catch-up: a slow frame pushes the next one back instead of bunching frames.
            next += period;
            const std::int64_t now = Clock::runtimeMs();
            // With next at 1000 and a period of 40, the frame is due at 1040. If it is 1010 now,
            // the wait is 30 ms; if it is already 1055, next becomes 1055 and the following frame
            // is due at 1095.
            if (next > now) {
                SDL_Delay(static_cast<Uint32>(next - now));
            } else {
                next = now;
            }
        }
    }
    // The loop can end on the signal alone, before iterate() has seen it; this makes
    // quitRequested() agree.
    if (gQuitSignal) quit_ = true;
}

int Host::run() {
    runFrames();
    if (!options_.screenshotPath.empty()) saveScreenshot(options_.screenshotPath);
    return 0;
}

// Composes again instead of reading what was last shown, because the back buffer is undefined
// after a swap. The stage is not stepped, so its state is that of the last frame plus any change
// made since.
std::unique_ptr<Image> Host::captureFrame() {
    SDL_GL_MakeCurrent(window_->window, window_->context);
    compose();
    glFinish();
    return GlRenderer2D::readPixels(drawableWidth_, drawableHeight_);
}

void Host::saveScreenshot(const std::string& path) {
    const auto image = captureFrame();
    const std::vector<std::uint8_t> png = ImageCodec::encodePng(*image);
    const std::filesystem::path target(path);
    std::filesystem::path tmp = target;
    // The temporary file sits beside the target, as in shot.png.tmp, so the rename stays within
    // one directory and the target is not left half written.
    tmp += ".tmp";
    auto fail = [&target](const std::string& why) {
        return PlatformError("host: cannot write screenshot " + target.string() + ": " + why);
    };
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) throw fail(std::strerror(errno));
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        if (!out) {
            // Saved first, because removing the file may overwrite errno.
            const int error = errno;
            std::error_code ignored;
            std::filesystem::remove(tmp, ignored);
            throw fail(std::strerror(error));
        }
    }
    // The stream was closed at the end of the block above, so its buffered data has been handed
    // over before the rename.
    std::error_code ec;
    std::filesystem::rename(tmp, target, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(tmp, ignored);
        throw fail(ec.message());
    }
}

}  // namespace wk
