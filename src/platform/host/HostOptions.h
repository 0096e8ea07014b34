#pragma once

#include <string>

namespace wk {

struct HostOptions {
    std::string title = "Wanderkite";
    int width = 800;
    int height = 480;
    int framesPerSecond = 25;
    // Headless: a hidden window, no frame pacing, `frames` iterations (0 = until quit), then a
    // PNG of the last composed frame at screenshotPath when one is given.
    bool headless = false;
    int frames = 0;
    std::string screenshotPath;
};

// Reads --headless, --frames N, --screenshot PATH and --size WxH over the given defaults.
// Throws PlatformError naming the option for anything else or a malformed value.
HostOptions parseHostOptions(int argc, const char* const* argv, HostOptions defaults = {});

}  // namespace wk
