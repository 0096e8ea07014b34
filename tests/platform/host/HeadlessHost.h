#pragma once

#include "platform/core/Clock.h"
#include "platform/host/Host.h"
#include "tests/platform/host/SdlEvents.h"

#include <SDL.h>

#include <cstdint>
#include <memory>

namespace hosttest {

// A headless host of that size, for tests that keep the wall clock.
inline wk::HostOptions headlessOptions(int width, int height) {
    wk::HostOptions o;
    o.headless = true;
    o.width = width;
    o.height = height;
    return o;
}

// The desktop host, headless under the offscreen driver, with the runtime clock reading `now`;
// every frame moves it 40 ms. Input goes in as SDL events, as a user would give it.
struct HeadlessHost {
    explicit HeadlessHost(int width = 800, int height = 480, std::int64_t start = 100000) : now(start) {
        wk::Clock::setRuntimeSource([this] { return now; });
        host = std::make_unique<wk::Host>(headlessOptions(width, height));
    }
    ~HeadlessHost() {
        host.reset();
        wk::Clock::resetSources();
    }
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            now += 40;
            host->iterate();
        }
    }
    // A key pressed for one frame, then let go for one.
    void tap(SDL_Keycode sym) {
        sdlevents::key(SDL_KEYDOWN, sym);
        frame();
        sdlevents::key(SDL_KEYUP, sym);
        frame();
    }
    // A left click at a stage point: press, one frame, release, two frames.
    void click(double x, double y) {
        sdlevents::click(static_cast<int>(x), static_cast<int>(y), [this](int n) { frame(n); });
    }

    std::int64_t now;
    std::unique_ptr<wk::Host> host;
};

}  // namespace hosttest
