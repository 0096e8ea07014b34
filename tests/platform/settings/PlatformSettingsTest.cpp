/*
 * Checks how settings are put together from built-in defaults, a JSON file and WK_ environment
 * variables, where a later source wins over an earlier one. Most tests write the file into a
 * temporary folder, pass load() a map-backed lookup in place of the real environment, and collect
 * its notes in a string stream, so that values and messages are checked side by side. Bad input
 * must cost only the value concerned, be reported by name, and never have its text repeated. The
 * last test uses the process-wide instance and the real environment, so it has to reload the
 * instance after changing variables.
 */
#include "platform/core/PlatformError.h"
#include "platform/files/EnvironmentGuard.h"
#include "platform/files/TemporaryFolder.h"
#include "platform/settings/PlatformSettings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace {

using wk::PlatformSettings;

// The map moves into the closure, so the lookup owns its variables. A missing name gives nullopt
// while a name mapped to "" gives an empty string; FilePathRules relies on that difference.
PlatformSettings::EnvLookup fakeEnv(std::map<std::string, std::string> vars) {
    return [vars = std::move(vars)](const std::string& name) -> std::optional<std::string> {
        const auto it = vars.find(name);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}

// The stream is a temporary, destroyed at the end of its statement, so the text is flushed and
// closed before load() opens the path. Each call in the same folder truncates and rewrites the
// same file.
std::string writeFile(const wktest::TemporaryFolder& tmp, const std::string& text) {
    const std::string path = tmp / "settings.json";
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

TEST(PlatformSettings, DefaultsWhenTheFileIsMissing) {
    wktest::TemporaryFolder tmp;
    std::ostringstream err;
    const PlatformSettings s = PlatformSettings::load(tmp / "none.json", fakeEnv({}), err);
    // A missing file is a normal state and must not produce a note.
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(s.getString("parseappid"), "Kr7mTq2WxZb9NcLd4HsVy6PjFe3GaRu8Bn5XoMiQ");
    EXPECT_EQ(s.getString("parserestapikey"), "hD3vLp9QzTw6YkNa2CsRf8GmXj5UbEo7WqHi4KtZ");
    EXPECT_EQ(s.getString("parseapiurlqueryqorstory"), "http://127.0.0.1:1337/1/functions/queryqorstory");
    EXPECT_EQ(s.getString("parseapiurluploadqorstory"), "http://127.0.0.1:1337/1/files/");
    EXPECT_EQ(s.getString("parseapiurlassociateqorstory"), "http://127.0.0.1:1337/1/classes/QORStory");
    EXPECT_EQ(s.getString("facebookapiurlpostphoto"), "https://graph.facebook.com/me/photos");
    EXPECT_EQ(s.getString("facebookapiurlpostvideo"), "https://graph-video.facebook.com/me/videos");
    EXPECT_EQ(s.getString("adspublisherkey").size(), 36u);
    EXPECT_EQ(s.getString("facebookaccesstoken"), "");
    EXPECT_EQ(s.getString("documentsdir"), "");
    EXPECT_FALSE(s.getBool("lowgraphics"));
    EXPECT_FALSE(s.getBool("touch"));
    EXPECT_EQ(s.getInt("dpi"), 96);
    EXPECT_EQ(s.getInt("windowwidth"), 1280);
    EXPECT_EQ(s.getInt("windowheight"), 720);
}

TEST(PlatformSettings, FileOverridesDefaultsAndEnvironmentOverridesFile) {
    wktest::TemporaryFolder tmp;
    // An unknown key and a null value are both passed over without a note: err stays empty and
    // renderer keeps its default "gl".
    const std::string path = writeFile(tmp, R"({"parseappid": "fromfile", "lowgraphics": true, "dpi": 144,
        "windowwidth": 800, "unknownkey": 1, "renderer": null})");
    std::ostringstream err;
    // dpi comes from all three sources: default 96, file 144, environment 200, and 200 wins.
    // windowwidth has no variable here, so the file's 800 stands.
    const PlatformSettings s = PlatformSettings::load(
        path, fakeEnv({{"WK_DPI", "200"}, {"WK_FACEBOOKACCESSTOKEN", "tok"}, {"WK_TOUCH", "Yes"}}), err);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(s.filePath(), path);
    EXPECT_EQ(s.getString("parseappid"), "fromfile");
    EXPECT_TRUE(s.getBool("lowgraphics"));
    EXPECT_EQ(s.getInt("dpi"), 200);
    EXPECT_EQ(s.getInt("windowwidth"), 800);
    EXPECT_EQ(s.getString("facebookaccesstoken"), "tok");
    EXPECT_TRUE(s.getBool("touch"));
    EXPECT_EQ(s.getString("renderer"), "gl");
}

TEST(PlatformSettings, BrokenFilesNameTheFileUseDefaultsAndNeverShowValues) {
    wktest::TemporaryFolder tmp;
    const std::string secret = "SECRETKEY123";
    // Three ways to be unusable: JSON that breaks off after a readable parseappid, valid JSON
    // whose top level is an array, and an empty file. In the first, a loader that kept the pairs
    // read before the error would return the secret as parseappid, which the default expected
    // below rules out.
    const std::string texts[] = {
        R"({"parseappid": ")" + secret + R"(", "dpi": 1)" + "\x01",  // broken JSON
        R"(["not an object", ")" + secret + R"("])",
        "",
    };
    for (const std::string& text : texts) {
        const std::string path = writeFile(tmp, text);
        std::ostringstream err;
        const PlatformSettings s = PlatformSettings::load(path, fakeEnv({}), err);
        // The note has to name the file, yet must not quote the text around the error, since that
        // text can hold keys.
        EXPECT_NE(err.str().find(path), std::string::npos) << err.str();
        EXPECT_EQ(err.str().find(secret), std::string::npos) << err.str();
        EXPECT_EQ(s.getString("parseappid"), "Kr7mTq2WxZb9NcLd4HsVy6PjFe3GaRu8Bn5XoMiQ");
        EXPECT_EQ(s.getInt("dpi"), 96);
    }
}

TEST(PlatformSettings, ValuesOfTheWrongKindFallBackOneByOne) {
    wktest::TemporaryFolder tmp;
    // Each bad value sits beside a good one: windowwidth 1024 must survive although four other
    // keys in the same object are refused.
    const std::string path = writeFile(
        tmp, R"({"parseappid": 12, "lowgraphics": "SECRET", "dpi": -3, "windowheight": 1.5, "windowwidth": 1024})");
    std::ostringstream err;
    const PlatformSettings s = PlatformSettings::load(
        path, fakeEnv({{"WK_LOWGRAPHICS", "maybe"}, {"WK_FRAMERATE", "25fps"}, {"WK_WINDOWHEIGHT", "0"}}), err);
    EXPECT_EQ(s.getString("parseappid"), "Kr7mTq2WxZb9NcLd4HsVy6PjFe3GaRu8Bn5XoMiQ");
    EXPECT_FALSE(s.getBool("lowgraphics"));
    EXPECT_EQ(s.getInt("dpi"), 96);
    // Refused twice, as 1.5 in the file and as 0 in the environment, so the default is what
    // remains.
    EXPECT_EQ(s.getInt("windowheight"), 720);
    EXPECT_EQ(s.getInt("framerate"), 25);
    EXPECT_EQ(s.getInt("windowwidth"), 1024);
    const std::string notes = err.str();
    // File keys are searched for with their quotes and variables by their full name, so a setting
    // that is wrong in both places, such as lowgraphics, needs a note for each.
    for (const char* named : {"\"parseappid\"", "\"lowgraphics\"", "\"dpi\"", "\"windowheight\"", "WK_LOWGRAPHICS",
                              "WK_FRAMERATE", "WK_WINDOWHEIGHT"})
        EXPECT_NE(notes.find(named), std::string::npos) << named << " in " << notes;
    EXPECT_EQ(notes.find("SECRET"), std::string::npos);
    EXPECT_EQ(notes.find("maybe"), std::string::npos);
}

TEST(PlatformSettings, EnvironmentBooleans) {
    // Case does not matter, as "ON" and "False" show.
    const std::pair<const char*, bool> cases[] = {{"1", true},  {"true", true},   {"ON", true},  {"yes", true},
                                                  {"0", false}, {"False", false}, {"off", false}, {"no", false}};
    for (const auto& [text, expected] : cases) {
        std::ostringstream err;
        const PlatformSettings s = PlatformSettings::load("/nonexistent/settings.json",
                                                          fakeEnv({{"WK_LOWGRAPHICS", text}, {"WK_TOUCH", text}}), err);
        // Both settings default to false, so the false rows prove little by value; for them the
        // empty err is the real check, because an unrecognised word would be noted, as "maybe" is
        // in the test above.
        EXPECT_EQ(s.getBool("lowgraphics"), expected) << text;
        EXPECT_EQ(s.getBool("touch"), expected) << text;
        EXPECT_EQ(err.str(), "");
    }
}

TEST(PlatformSettings, FilePathRules) {
    // The explicit file variable wins and is used as it stands; the other two only give a base
    // folder to which the application's path is added.
    EXPECT_EQ(PlatformSettings::defaultFilePath(fakeEnv({{"WK_SETTINGS_FILE", "/x/s.json"}, {"HOME", "/h"}})),
              "/x/s.json");
    EXPECT_EQ(PlatformSettings::defaultFilePath(fakeEnv({{"XDG_CONFIG_HOME", "/cfg"}, {"HOME", "/h"}})),
              "/cfg/wanderkite/settings.json");
    // An empty XDG_CONFIG_HOME counts as unset, otherwise the result would be a path starting at
    // the root.
    EXPECT_EQ(PlatformSettings::defaultFilePath(fakeEnv({{"XDG_CONFIG_HOME", ""}, {"HOME", "/h"}})),
              "/h/.config/wanderkite/settings.json");
    EXPECT_EQ(PlatformSettings::environmentName("parseappid"), "WK_PARSEAPPID");
}

TEST(PlatformSettings, GettersAndSetCheckKeyAndKind) {
    PlatformSettings s;
    EXPECT_THROW(s.getString("nosuchkey"), wk::PlatformError);
    // The key exists but holds an integer. Getters do not convert between kinds; they throw, just
    // as for an unknown key.
    EXPECT_THROW(s.getBool("dpi"), wk::PlatformError);
    EXPECT_THROW(s.getInt("parseappid"), wk::PlatformError);
    EXPECT_THROW(s.getString("lowgraphics"), wk::PlatformError);
    EXPECT_THROW(s.set("dpi", std::string("x")), wk::PlatformError);
    s.set("dpi", 326);
    EXPECT_EQ(s.getInt("dpi"), 326);
}

TEST(PlatformSettings, TheProcessInstanceReadsTheNamedFileAndTheEnvironment) {
    wktest::TemporaryFolder tmp;
    const std::string path = writeFile(tmp, R"({"windowwidth": 640, "parseappid": "fromfile"})");
    wktest::EnvironmentGuard env;
    env.set("WK_SETTINGS_FILE", path);
    env.set("WK_PARSEAPPID", "fromenv");
    // The instance may already have been created earlier in this process, so the variables take
    // effect only through a reload.
    PlatformSettings::reloadInstance();
    const PlatformSettings& s = PlatformSettings::instance();
    EXPECT_EQ(s.filePath(), path);
    EXPECT_EQ(s.getInt("windowwidth"), 640);
    EXPECT_EQ(s.getString("parseappid"), "fromenv");
    EXPECT_EQ(&PlatformSettings::instance(), &s);
    // Points the shared instance at a file that does not exist before leaving, so that this test's
    // file values do not remain for tests run later in the same process.
    env.set("WK_SETTINGS_FILE", tmp / "none.json");
    env.set("WK_PARSEAPPID", std::nullopt);
    PlatformSettings::reloadInstance();
}

}  // namespace
