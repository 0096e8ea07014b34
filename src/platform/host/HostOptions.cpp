/*
 * Turns command-line arguments into HostOptions, starting from the caller's defaults, and supplies
 * the matching usage text. Arguments are read from left to right, so a repeated option takes its
 * last value, and the first bad one throws PlatformError.
 */
#include "platform/host/HostOptions.h"

#include <charconv>
#include <string_view>

#include "platform/core/PlatformError.h"

namespace wk {

namespace {

// The number must fill the whole text: "12x", " 5", "+5" and an empty string are all refused, as
// is a value too large for int or below minimum.
int parseInt(std::string_view text, const char* option, int minimum) {
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < minimum)
        throw PlatformError(std::string("bad value for ") + option + ": \"" + std::string(text) + "\"");
    return v;
}

}  // namespace

HostOptions parseHostOptions(int argc, const char* const* argv, HostOptions options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // Captures i by reference, so taking a value also steps past it: for "--frames 3" at index
        // 1, i becomes 2 and the loop goes on at 3. The next argument is taken as it is, even if
        // it looks like an option.
        auto value = [&](const char* option) -> std::string_view {
            if (i + 1 >= argc) throw PlatformError(std::string(option) + " needs a value");
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            options.showHelp = true;
        } else if (a == "--version") {
            options.showVersion = true;
        } else if (a == "--headless") {
            options.headless = true;
        } else if (a == "--frames") {
            options.frames = parseInt(value("--frames"), "--frames", 0);
        } else if (a == "--screenshot") {
            options.screenshotPath = std::string(value("--screenshot"));
        } else if (a == "--size") {
            const std::string_view v = value("--size");
            // Splits at the first x: "800x480" gives 800 and 480, while "800x480x2" fails because
            // "480x2" is not a number.
            const auto x = v.find('x');
            if (x == std::string_view::npos) throw PlatformError("bad value for --size: \"" + std::string(v) + "\"");
            options.width = parseInt(v.substr(0, x), "--size", 1);
            options.height = parseInt(v.substr(x + 1), "--size", 1);
        } else {
            throw PlatformError("unknown option \"" + std::string(a) + "\"");
        }
    }
    return options;
}

const char* hostOptionsUsage() {
    return "  --headless          no visible window and no frame pacing; needs no display (the offscreen\n"
           "                      video driver is used unless SDL_VIDEODRIVER names another)\n"
           "  --frames N          end after N frames (0: run until quit)\n"
           "  --screenshot FILE   after the last frame, write it to FILE as PNG\n"
           "  --size WxH          the window's size in pixels\n"
           "  -h, --help          show this text and end\n"
           "  --version           show the version and end\n";
}

}  // namespace wk
