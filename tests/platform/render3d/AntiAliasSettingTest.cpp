/*
 * Checks how the antialias setting becomes a sample count, and that the view draws with it. The
 * settings tests load a PlatformSettings through withEnv, which supplies the environment from a
 * map, and then ask AntiAliasSetting::samples about a renderer name. Complaints from loading and
 * notes on the choice go to separate streams, so each can be checked for silence. The last test
 * needs a GL context and reads back a pixel drawn by a SceneView.
 */
#include "GlTestContext.h"

#include "platform/core/PlatformError.h"
#include "platform/image/Image.h"
#include "platform/render3d/AntiAliasSetting.h"
#include "platform/render3d/SceneView.h"
#include "platform/settings/PlatformSettings.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace {

using wk::AntiAliasSetting;
using wk::PlatformSettings;

// The lookup owns its map, moved into the capture, so it stays valid for as long as the settings
// hold it. A name absent from the map gives nullopt, which differs from a variable set to an empty
// string.
PlatformSettings withEnv(std::map<std::string, std::string> vars, std::ostream& err) {
    return PlatformSettings::load("/nonexistent/settings.json",
                                  [vars = std::move(vars)](const std::string& name) -> std::optional<std::string> {
                                      const auto it = vars.find(name);
                                      if (it == vars.end()) return std::nullopt;
                                      return it->second;
                                  },
                                  err);
}

constexpr const char* kSoftware = "llvmpipe (LLVM 15.0.6, 256 bits)";
constexpr const char* kHardware = "AMD Radeon RX 6600 (radeonsi, navi23)";

TEST(AntiAliasSetting, EachValueIsKeptOnEveryRenderer) {
    for (const char* value : {"0", "2", "4"}) {
        std::ostringstream err;
        const PlatformSettings s = withEnv({{"WK_ANTIALIAS", value}}, err);
        EXPECT_TRUE(err.str().empty()) << value << ": " << err.str();
        for (const char* renderer : {kSoftware, kHardware}) {
            std::ostringstream note;
            EXPECT_EQ(AntiAliasSetting::samples(s, renderer, note), std::stoi(value)) << value << " on " << renderer;
            EXPECT_TRUE(note.str().empty());
        }
    }
}

TEST(AntiAliasSetting, UnsetIsFourTimesExceptOnASoftwareRasterizer) {
    std::ostringstream err;
    const PlatformSettings s = withEnv({}, err);
    std::ostringstream note;
    // The hardware call comes first because both calls share one note, which must still be empty
    // before the software call writes to it.
    EXPECT_EQ(AntiAliasSetting::samples(s, kHardware, note), 4);
    EXPECT_TRUE(note.str().empty());
    EXPECT_EQ(AntiAliasSetting::samples(s, kSoftware, note), 0);
    EXPECT_NE(note.str().find("llvmpipe"), std::string::npos) << note.str();
    EXPECT_NE(note.str().find("\"antialias\""), std::string::npos) << note.str();
    EXPECT_TRUE(AntiAliasSetting::isSoftwareRasterizer("softpipe"));
    EXPECT_FALSE(AntiAliasSetting::isSoftwareRasterizer(kHardware));
}

TEST(AntiAliasSetting, OtherValuesAreRefusedAndCountAsUnset) {
    for (const char* value : {"1", "3", "8", "-2", "four"}) {
        std::ostringstream err;
        const PlatformSettings s = withEnv({{"WK_ANTIALIAS", value}}, err);
        EXPECT_NE(err.str().find("one of 0, 2, 4"), std::string::npos) << value << ": " << err.str();
        EXPECT_FALSE(s.isSet("antialias"));
        EXPECT_EQ(s.getInt("antialias"), 4);
    }
    PlatformSettings s;
    EXPECT_THROW(s.set("antialias", 3), wk::PlatformError);
    // Zero is a choice and not the absence of one: isSet must report it.
    s.set("antialias", 0);
    EXPECT_TRUE(s.isSet("antialias"));
}

// The view draws with the sample count asked for and shows the same background whatever it is.
TEST(AntiAliasSetting, TheViewDrawsWithEachSampleCount) {
    WK_REQUIRE_GL();
    for (const int samples : {0, 2, 4}) {
        wk::SceneView view;
        view.setViewSize(32, 16);
        view.setBackgroundColor(0x336699);
        view.setAntiAlias(samples);
        // The image starts opaque black, so finding the background colour in it proves the
        // snapshot was written.
        wk::Image image(32, 16, false, 0xFF000000u);
        view.renderer().queueSnapshot(image);
        view.draw();
        EXPECT_EQ(image.getPixel32(5, 9), 0xFF336699u) << samples;
        view.dispose();
    }
}

}  // namespace
