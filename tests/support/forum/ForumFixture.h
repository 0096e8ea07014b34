/*
 * Builds the surroundings that the forum client tests run in: a game with its settings, a desktop
 * store over a temporary folder, a queue that the test pumps, and a screen that records what it is
 * told. ForumRig wires these together; a test starts a request on the forum client and pumps the
 * queue until the screen has recorded a success or a failure. PackageSpec and lzma make download
 * packages, whole or damaged, and pngOf makes pictures to post.
 */
#pragma once

#include "game/GameStoryManager.h"
#include "game/MainGame.h"
#include "platform/bytes/Amf3.h"
#include "platform/bytes/Bytes.h"
#include "platform/files/FsPath.h"
#include "platform/files/TemporaryFolder.h"
#include "platform/image/Image.h"
#include "platform/image/ImageCodec.h"
#include "platform/net/NetTestSupport.h"
#include "platform/stage/MainThreadQueue.h"
#include "support/core/GameSupport.h"
#include "support/file/GameSupportDesktopFile.h"
#include "support/file/ScopedStoryPath.h"
#include "support/forum/GameSupportForum.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wktest {

// What the forum client reported to its screen, in order.
class RecordingStoryScreen : public GameStoryManager {
public:
    RecordingStoryScreen() : GameStoryManager(nullptr) {}
    void setStory_a(std::vector<PostedStory> s) override {
        stories = std::move(s);
        // Counts deliveries, since a second list replaces the first in stories and would otherwise
        // leave no trace there.
        ++lists;
        calls.push_back("list");
    }
    void readPostStory() override { calls.push_back("read"); }
    void failPostStory(const std::string& t) override { calls.push_back("failPost:" + t); }
    void successPostStory(const std::string& t) override { calls.push_back("successPost:" + t); }
    void successDownloadStory(const std::string& t) override { calls.push_back("successDownload:" + t); }
    void failDownloadStory(const std::string& t) override { calls.push_back("failDownload:" + t); }
    // Progress stays out of calls, so tests can compare calls exactly without depending on how
    // many progress steps were reported.
    void progressPostStory(int p) override { postProgress.push_back(p); }
    void progressDownloadStory(int p) override { downloadProgress.push_back(p); }

    // rfind with position 0 matches at the start alone: "failPost:..." ends the wait, "read" and
    // "list" do not. calls is not cleared here, so a second request on the same screen would count
    // as ended at once.
    bool ended() const {
        for (const auto& c : calls)
            if (c.rfind("fail", 0) == 0 || c.rfind("success", 0) == 0) return true;
        return false;
    }
    std::string last() const { return calls.empty() ? std::string() : calls.back(); }

    std::vector<std::string> calls;
    std::vector<PostedStory> stories;
    int lists = 0;
    std::vector<int> postProgress;
    std::vector<int> downloadProgress;
};

class ForumGame : public MainGame {
public:
    ForumGame() : MainGame("wanderkite") {}
    // Writes straight into the inherited settings map, so a later call with the same key replaces
    // the value.
    void setInfo(const std::string& key, const std::string& value) { applicationInfo_[key] = value; }
};

// A facade with a desktop store over a temporary documents folder.
class ForumSupport : public GameSupport {
public:
    ForumSupport(MainGame* game, const std::string& docs) : GameSupport(game) {
        auto store = std::make_unique<GameSupportDesktopFile>(this, nullptr, "wanderkite", wk::FsPath(docs));
        // The sink captures this, so a ForumSupport must stay where it was built and not be copied
        // or moved.
        store->setMessageSink([this](const std::string& html, int) { storeMessages.push_back(html); });
        gameSupportFile_ = std::move(store);
    }
    // The cast holds because the constructor puts a GameSupportDesktopFile into gameSupportFile_.
    GameSupportDesktopFile& store() { return static_cast<GameSupportDesktopFile&>(*gameSupportFile_); }
    std::vector<std::string> storeMessages;
};

// The game, its store, a forum client on a queue of its own and a recording screen, with the
// forum's three endpoints on baseUrl.
struct ForumRig {
    // The members are already built when this body runs, so the forum client exists before the
    // settings do. Tests may call setBase again later to move the endpoints.
    explicit ForumRig(const std::string& baseUrl) {
        setBase(baseUrl);
        game.setInfo("parseappid", "APPID0123456789012345678901234567890123");
        game.setInfo("parserestapikey", "RESTKEY012345678901234567890123456789012");
        forum.setStoryManager(&screen);
        // These must run out well before the wait in pumpUntilEnded does, or a stalled reply would
        // fail the test before the client reports it.
        forum.setTimeouts(wk::HttpTimeouts{2000, 1500});
    }
    void setBase(const std::string& baseUrl) {
        // The upload address ends in a slash because the client appends the file name, which gives
        // /1/files/qor in the post tests.
        game.setInfo("parseapiurlqueryqorstory", baseUrl + "/1/functions/queryqorstory");
        game.setInfo("parseapiurluploadqorstory", baseUrl + "/1/files/");
        game.setInfo("parseapiurlassociateqorstory", baseUrl + "/1/classes/QORStory");
    }

    // Returns false when the time runs out first, so callers assert on it before reading the
    // screen.
    bool pumpUntilEnded(int ms = 15000) {
        return wk::test::pumpUntil(queue, [&] { return screen.ended(); }, ms);
    }

    // Spelled out by hand instead of asked from the store, so it has to match the folder the store
    // uses for the game name "wanderkite".
    std::string gameFolder() const { return docs.path() + "/qor_story/wanderkite"; }
    std::filesystem::path storyFolder(const std::string& story) const {
        return std::filesystem::path(gameFolder()) / story;
    }
    bool storyFolderExists(const std::string& story) const { return std::filesystem::exists(storyFolder(story)); }
    // The registry's story names.
    std::vector<std::string> registered() {
        std::vector<std::string> out;
        // Goes through the store, which creates a missing registry, so a fresh rig already yields
        // "default".
        const wk::amf::Value r = support.store().loadStory_a();
        for (const auto& [k, v] : r.asArray()->associative) out.push_back(k);
        return out;
    }

    // The order of these members matters. support takes the address of game and the path of docs,
    // and forum takes the addresses of support and queue. Destruction runs backwards, so forum
    // goes first, while the queue and screen it points to still exist, and the temporary folder
    // goes last.
    TemporaryFolder docs;
    ForumGame game;
    ForumSupport support{&game, docs.path()};
    wk::MainThreadQueue queue;
    RecordingStoryScreen screen;
    GameSupportForum forum{&support, &queue};
};

inline std::vector<std::uint8_t> pngOf(int w, int h, std::uint32_t argb, bool transparent = false) {
    wk::Image img(w, h, transparent, argb);
    // Gives neighbouring pixels different colours. The alpha comes from transparent, not from
    // argb, whose top byte is masked off: for 0x112233 the opaque pixel (1, 0) becomes 0xFF122436.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel32(x, y, (transparent ? 0x80000000u : 0xFF000000u) | ((argb + x * 0x010203u + y * 0x030201u) & 0xFFFFFF));
    return wk::ImageCodec::encodePng(img);
}

// A package as the client builds it: the two lists, the values, then length-prefixed pictures,
// optionally left uncompressed for tests that cut it.
struct PackageSpec {
    // Paths pair with values, and picture paths with pictures, by position. raw() does not compare
    // the counts, so a test that changes a list must resize its partner itself.
    std::vector<std::string> amfPaths;
    std::vector<std::string> picturePaths;
    std::vector<wk::amf::Value> values;
    std::vector<std::vector<std::uint8_t>> pictures;

    // Offsets of every section boundary in the uncompressed package, ending with its size.
    std::vector<std::size_t> boundaries;

    // Rebuilds boundaries from scratch on each call, so read them after it. Three values and two
    // pictures give nine: two lists, three values, and a length and an end for each picture.
    wk::Bytes raw() {
        wk::Bytes b;
        boundaries.clear();
        auto list = [](const std::vector<std::string>& paths) {
            std::vector<wk::amf::Value> items(paths.begin(), paths.end());
            return wk::amf::Value::array(std::move(items));
        };
        b.writeAmf(list(amfPaths));
        boundaries.push_back(b.size());
        b.writeAmf(list(picturePaths));
        boundaries.push_back(b.size());
        for (const auto& v : values) {
            b.writeAmf(v);
            boundaries.push_back(b.size());
        }
        for (const auto& p : pictures) {
            // The length goes in as an AMF integer but the picture as bare bytes, so a reader
            // cannot find the next section without it.
            b.writeAmf(wk::amf::Value(static_cast<std::int32_t>(p.size())));
            boundaries.push_back(b.size());
            b.writeBytes(p.data(), p.size());
            boundaries.push_back(b.size());
        }
        return b;
    }
    // Fills boundaries as well, but they are offsets into the uncompressed bytes, not into the
    // result.
    std::vector<std::uint8_t> compressed() {
        wk::Bytes b = raw();
        b.lzmaCompress();
        return b.vector();
    }
};

// Works on its own copy; a caller that still needs the uncompressed bytes passes them without
// std::move.
inline std::vector<std::uint8_t> lzma(wk::Bytes b) {
    b.lzmaCompress();
    return b.vector();
}

}  // namespace wktest
