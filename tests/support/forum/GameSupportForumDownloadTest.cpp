/*
 * Runs the forum client's download against a local HTTP server and checks both what the screen is
 * told and what is left on disk. Download pairs a server, whose reply the test sets before run(),
 * with a ForumRig pointed at it. A good package has to end as files, path lists and a registry
 * entry. Refused names or addresses, bad replies, damaged packages and a failed write have to
 * leave no story folder and no new entry. The last test feeds in random damage and accepts either
 * outcome, but a failure must still leave nothing behind.
 */
#include "support/forum/ForumFixture.h"

#include "platform/net/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using wk::amf::Value;
using wk::test::LocalHttpServer;
using Response = LocalHttpServer::Response;
using Behaviour = LocalHttpServer::Behaviour;
using namespace wktest;

// The two messages divide the failures. This one stands for a broken connection, a refused address
// or a failed write; kGone stands for a refused story name or a reply that is no usable package.
const std::string kTryAgain = "failDownload:Failed to download.\nTry again please.";
const std::string kGone = "failDownload:Failed to download.\nMaybe the story has disappeared.";

// Values match amfPaths by position, so score.dat holds 0. Both pictures are JPEG XR in spite of
// their names, and the second has alpha so that a test can see whether transparency survives.
PackageSpec goodPackage() {
    PackageSpec p;
    p.amfPaths = {"a.dat", "score.dat", "b.dat"};
    p.picturePaths = {"p1.png", "face.jpg"};
    p.values = {Value::dynamicObject({{"k", "v"}}), Value(std::int32_t{0}), Value::array({1, 2})};
    wk::Image img(64, 8, false, 0xFF336699u);
    p.pictures = {wk::ImageCodec::encodeJpegXr(img, 3), wk::ImageCodec::encodeJpegXr(wk::Image(16, 16, true, 0x80FF0000u), 1)};
    return p;
}

// The handler reads reply when a request comes in, so a test may assign it after construction but
// before run(). reply is declared ahead of the server that uses it, and server ahead of the rig
// that needs its port. The handler captures this, so a Download must not be copied or moved.
struct Download {
    Response reply;
    LocalHttpServer server{[this](const LocalHttpServer::Request&) { return reply; }};
    ForumRig rig{"http://127.0.0.1:" + std::to_string(server.port())};
    std::string url() const { return server.url("/1/files/APPID/srv_77_qor"); }

    void run(const std::string& name = "srv_77_qor", std::optional<std::string> at = std::nullopt) {
        // Gives the later checks a known current story, which a download must not change.
        rig.support.store().setCurrentStoryPath(std::string("default"));
        rig.forum.requestDownloadStory(at ? *at : url(), name, "a <i>told</i> tale", "2026-12-27 18:00:00");
        // A failed ASSERT leaves run() alone, not the test that called it, so the checks after the
        // call still execute.
        ASSERT_TRUE(rig.pumpUntilEnded());
    }
    // Nothing written, the registry and the current story as they were.
    void expectUntouched(const std::string& why) {
        EXPECT_FALSE(rig.storyFolderExists("srv_77_qor")) << why;
        // "default" is expected because reading the registry creates that entry by itself.
        EXPECT_EQ(rig.registered(), std::vector<std::string>{"default"}) << why;
        EXPECT_EQ(rig.support.store().currentStoryPath(), std::optional<std::string>("default")) << why;
        EXPECT_FALSE(rig.forum.downloadInFlight()) << why;
    }
};

TEST(GameSupportForumDownload, StoresEveryFileThenRegistersTheStory) {
    Download d;
    PackageSpec p = goodPackage();
    d.reply = Response::bytes(p.compressed());
    d.run();
    EXPECT_EQ(d.rig.screen.calls, std::vector<std::string>{"successDownload:Success Downloaded"});
    EXPECT_TRUE(d.server.requests().at(0).method == "GET");
    // The keys that an upload carries must not go out with a download, whose address is handed in
    // by the caller.
    EXPECT_FALSE(d.server.requests().at(0).hasHeader("X-Parse-Application-Id"));
    EXPECT_FALSE(d.server.requests().at(0).hasHeader("X-Parse-REST-API-Key"));
    EXPECT_EQ(d.rig.support.store().currentStoryPath(), std::optional<std::string>("default"));

    auto& store = d.rig.support.store();
    const Value reg = store.loadStory_a();
    const Value* entry = reg.asArray()->find("srv_77_qor");
    ASSERT_TRUE(entry);
    EXPECT_EQ(*entry->member("description")->asString(), "a <i>told</i> tale");
    EXPECT_EQ(*entry->member("createdAt")->asString(), "2026-12-27 18:00:00");

    // Loads read from the current story, so the downloaded one has to be made current before its
    // lists and files can be checked.
    ScopedStoryPath in(store, std::string("srv_77_qor"));
    EXPECT_EQ(store.loadAmfPath_a(), p.amfPaths);
    EXPECT_EQ(store.loadPicturePath_a(), p.picturePaths);
    EXPECT_EQ(*store.loadObject("a.dat")->member("k")->asString(), "v");
    // Starts at -1, so the 0 below must have come from the file and not from the initial value.
    std::int32_t score = -1;
    EXPECT_TRUE(store.loadObject("score.dat")->asInt(score));
    EXPECT_EQ(score, 0);
    for (const char* pic : {"p1.png", "face.jpg"}) {
        wk::Bytes bytes;
        store.loadObject(pic, bytes);
        EXPECT_EQ(wk::ImageCodec::sniff(bytes.vector()), wk::ImageFormat::Png) << pic;  // whatever the extension
    }
    wk::Bytes face;
    store.loadObject("face.jpg", face);
    // The alpha has to survive both steps, decoding the JPEG XR and encoding the PNG that is
    // stored.
    EXPECT_TRUE(wk::ImageCodec::decode(face.vector())->transparent());
}

TEST(GameSupportForumDownload, HostilePackagesAndRepliesWriteNothing) {
    struct Case {
        std::string name;
        Response reply;
        std::string message;
    };
    std::vector<Case> cases;
    // Keeps as many values as paths, so the listed name is the one thing wrong with the package.
    auto withAmf = [](std::vector<std::string> paths) {
        PackageSpec p = goodPackage();
        p.amfPaths = std::move(paths);
        p.values.resize(p.amfPaths.size(), Value(std::int32_t{1}));
        return Response::bytes(p.compressed());
    };
    cases.push_back({"../x listed", withAmf({"a.dat", "../x", "b.dat"}), kGone});
    cases.push_back({"/x listed", withAmf({"/x", "a.dat", "b.dat"}), kGone});
    // These are plain file names without a folder, but the store keeps its own records under them,
    // so a package may not list them either.
    cases.push_back({"amfpathreg.dat listed", withAmf({"a.dat", "amfpathreg.dat", "b.dat"}), kGone});
    cases.push_back({"storyreg.dat listed", withAmf({"storyreg.dat", "a.dat", "b.dat"}), kGone});
    {
        PackageSpec p = goodPackage();
        // The values stay good, so the bad name sits in the second list alone.
        p.picturePaths[1] = "..";
        cases.push_back({"a picture named ..", Response::bytes(p.compressed()), kGone});
    }
    {
        PackageSpec p = goodPackage();
        wk::Bytes raw = p.raw();
        // raw() has just filled boundaries with nine offsets. The last equals the full size and is
        // skipped, which leaves eight cuts. Each is a valid LZMA stream that ends exactly between
        // two sections, so the unpacker has to notice the missing sections itself.
        for (std::size_t cut : p.boundaries) {
            if (cut == raw.size()) continue;
            wk::Bytes part(raw.data(), cut);
            cases.push_back({"cut at " + std::to_string(cut), Response::bytes(lzma(std::move(part))), kGone});
        }
        wk::Bytes more(raw.vector());
        // Moves to the end first, so the zero is appended and does not replace the first byte.
        more.setPosition(more.size());
        more.writeU8(0);
        cases.push_back({"a byte left over", Response::bytes(lzma(std::move(more))), kGone});
        const auto packed = p.compressed();
        cases.push_back({"compressed stream cut", Response::bytes({packed.begin(), packed.end() - 9}), kGone});
    }
    {
        PackageSpec p = goodPackage();
        // Written by hand because PackageSpec always stores the true picture length.
        wk::Bytes raw;
        raw.writeAmf(Value::array({Value("a.dat")}));
        raw.writeAmf(Value::array({Value("p.png")}));
        raw.writeAmf(Value(1));
        raw.writeAmf(Value(std::int32_t{1000}));  // a picture length past the end
        // Ten bytes follow where 1000 were announced.
        raw.writeBytes(p.pictures[0].data(), 10);
        cases.push_back({"picture length past the end", Response::bytes(lzma(std::move(raw))), kGone});
        wk::Bytes neg;
        neg.writeAmf(Value::array());
        neg.writeAmf(Value::array({Value("p.png")}));
        // A negative length has to be refused before it is used as a size, where it would turn
        // into a huge number.
        neg.writeAmf(Value(std::int32_t{-1}));
        cases.push_back({"negative picture length", Response::bytes(lzma(std::move(neg))), kGone});
        wk::Bytes notList;
        notList.writeAmf(Value("a.dat"));
        cases.push_back({"a list that is a text", Response::bytes(lzma(std::move(notList))), kGone});
    }
    {
        // Zeros past the 64 MiB cap: a small reply that inflates beyond it.
        wk::Bytes bomb;
        // Zeros shrink so far that the reply stays below the download limit, which leaves the cap
        // on the inflated size as the one that is hit.
        bomb.resize(wk::Bytes::kMaxLzmaOutput + 1024);
        cases.push_back({"inflates past 64 MiB", Response::bytes(lzma(std::move(bomb))), kGone});
    }
    // An HTTP error with a readable body counts as a missing story, not as a connection to try
    // again.
    cases.push_back({"not LZMA", Response::text(404, R"({"error":"not found"})"), kGone});
    // One byte more than the limit.
    cases.push_back({"over 10485760 bytes", Response::bytes(std::vector<std::uint8_t>(10485761, 1)), kGone});
    cases.push_back({"reset", Response::misbehave(Behaviour::Reset), kTryAgain});
    // Part of the body arrives and then no more, so this case ends through the client's own
    // timeout.
    cases.push_back({"stall", Response::misbehave(Behaviour::StallMidBody, std::string(4000, 'x')), kTryAgain});
    {
        PackageSpec p = goodPackage();
        // Replaces the second picture, so the message must name face.jpg. The first still decodes,
        // and even so it may not be left on disk.
        p.pictures[1] = {'I', 'I', 0xBC, 0x01, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        cases.push_back({"a picture that does not decode", Response::bytes(p.compressed()),
                         "failDownload:Failed to repackage.\nCheck Image: face.jpg please."});
    }
    for (Case& c : cases) {
        // A fresh Download for each case, because a recorded failure from an earlier one would end
        // the wait at once.
        Download d;
        d.reply = c.reply;
        d.run();
        EXPECT_EQ(d.rig.screen.calls, std::vector<std::string>{c.message}) << c.name;
        d.expectUntouched(c.name);
    }
}

TEST(GameSupportForumDownload, RefusedNamesAndAddressesSendNothing) {
    struct Case {
        std::string name;
        std::string story;
        // Left empty, run() uses the server's own good address, so just the story name can be
        // refused. The address cases do the reverse and keep a good name.
        std::optional<std::string> url;
        std::string message;
    };
    Download d;
    const std::string port = std::to_string(d.server.port());
    const std::vector<Case> cases = {
        {"a story name with a folder", "../evil", {}, kGone},
        {"a registry file's name", "storyreg.dat", {}, kGone},
        {"an existing story", "default", {}, kGone},
        {"another host", "srv_77_qor", "http://localhost:" + port + "/1/files/x", kTryAgain},
        {"another port", "srv_77_qor", "http://127.0.0.1:1/1/files/x", kTryAgain},
        {"plain http elsewhere", "srv_77_qor", "http://forum.example/1/files/x", kTryAgain},
        {"not http", "srv_77_qor", "file:///etc/passwd", kTryAgain},
    };
    for (const Case& c : cases) {
        Download one;
        one.run(c.story, c.url);
        EXPECT_EQ(one.rig.screen.calls, std::vector<std::string>{c.message}) << c.name;
        EXPECT_EQ(one.server.requestCount(), 0u) << c.name;
        one.expectUntouched(c.name);
    }
}

TEST(GameSupportForumDownload, AHostAllowedInTheSettingsMayServeTheDownload) {
    Download d;
    d.reply = Response::bytes(goodPackage().compressed());
    // Moves the endpoints away from the test server, so its address no longer matches them. The
    // download can then pass only through the host list set next, whose entry names the port as
    // well.
    d.rig.setBase("http://127.0.0.2:9");
    d.rig.forum.setDownloadHosts({"127.0.0.1:" + std::to_string(d.server.port())});
    d.run();
    EXPECT_EQ(d.rig.screen.last(), "successDownload:Success Downloaded");
}

TEST(GameSupportForumDownload, AFailedWriteRemovesTheHalfWrittenFolder) {
    Download d;
    d.reply = Response::bytes(goodPackage().compressed());
    // The store cannot put a picture where a folder of that name already is.
    d.rig.forum.setPictureDecoder([&](std::vector<std::uint8_t> bytes, std::string name, GameSupportForum::DecodeDone done) {
        // Runs before the store writes the picture, so for p1.png a folder srv_77_qor/p1.png
        // already blocks the file.
        std::filesystem::create_directories(d.rig.storyFolder("srv_77_qor") / name);
        // Posts the result, so done runs from the pump after this decoder has returned, not inside
        // the call.
        d.rig.queue.post([bytes = std::move(bytes), name, done] { done(wk::ImageCodec::decode(bytes, name), ""); });
    });
    d.run();
    EXPECT_EQ(d.rig.screen.calls, std::vector<std::string>{kTryAgain});
    // The folder made by the decoder must be gone too, so the cleanup has to remove the story
    // folder with whatever it contains.
    d.expectUntouched("failed write");
}

TEST(GameSupportForumDownload, BoundedFuzzOfTheCompressedAndRawPackage) {
    PackageSpec p = goodPackage();
    const auto packed = p.compressed();
    const wk::Bytes raw = p.raw();
    // The fixed seed repeats the same damage on every run, so the round number printed on failure
    // is enough to find the input again.
    std::mt19937 rng(2026);
    LocalHttpServer server;
    for (int i = 0; i < 60; ++i) {
        std::vector<std::uint8_t> bytes;
        // Even rounds damage the compressed stream and mostly test the LZMA step. Odd rounds
        // damage the plain package and compress it afterwards, so the damage reaches the code that
        // reads the sections.
        if (i % 2 == 0) {
            bytes = packed;
            // The mask lies between 1 and 255, so a single hit always changes its byte. The first
            // eight bytes are left as they are; round 4 makes five hits.
            for (int k = 0; k < 1 + i % 5; ++k) bytes[8 + rng() % (bytes.size() - 8)] ^= static_cast<std::uint8_t>(1 + rng() % 255);
        } else {
            wk::Bytes r(raw.vector());
            // For odd i, i % 4 is 1 or 3, so two or four bytes are overwritten. A random byte may
            // equal the old one or land inside a picture, which is why success is a legal outcome
            // below.
            for (int k = 0; k < 1 + i % 4; ++k) r.data()[rng() % r.size()] = static_cast<std::uint8_t>(rng());
            bytes = lzma(std::move(r));
        }
        // The handler holds its own copy, since bytes ends with this round while the server lives
        // on.
        server.setHandler([bytes](const auto&) { return Response::bytes(bytes); });
        ForumRig rig("http://127.0.0.1:" + std::to_string(server.port()));
        rig.support.store().setCurrentStoryPath(std::string("default"));
        rig.forum.requestDownloadStory(server.url("/f/n"), "fuzzed", "", "");
        // Whatever the damage, the client must report an end; a round that hangs stops the test
        // here.
        ASSERT_TRUE(rig.pumpUntilEnded()) << i;
        const std::string& end = rig.screen.last();
        if (end.rfind("successDownload", 0) == 0) {
            EXPECT_TRUE(rig.storyFolderExists("fuzzed"));
        } else {
            EXPECT_FALSE(rig.storyFolderExists("fuzzed")) << i << " " << end;
            EXPECT_EQ(rig.registered(), std::vector<std::string>{"default"}) << i;
        }
        EXPECT_EQ(rig.support.store().currentStoryPath(), std::optional<std::string>("default"));
    }
}

}  // namespace
