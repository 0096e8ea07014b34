#pragma once

#include <string>

namespace wk {

struct HostOptions {
    std::string title = "Wanderkite";
    int width = 800;
    int height = 480;
    int framesPerSecond = 25;
    // Headless: a hidden window and no frame pacing. In a window or not, `frames` iterations
    // (0 = until quit), then a PNG of the last composed frame at screenshotPath when one is given.
    bool headless = false;
    int frames = 0;
    std::string screenshotPath;
    // --help / -h and --version: the program answers and ends without a window.
    bool showHelp = false;
    bool showVersion = false;
};

// Reads --headless, --frames N, --screenshot PATH, --size WxH, --help (-h) and --version over
// the given defaults. Throws PlatformError naming the option for anything else or a malformed value.
HostOptions parseHostOptions(int argc, const char* const* argv, HostOptions defaults = {});

// The lines that describe the options above, for a usage text.
const char* hostOptionsUsage();

}  // namespace wk
