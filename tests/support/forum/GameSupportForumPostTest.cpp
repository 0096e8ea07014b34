/*
 * Posts a story to a local server that plays both the upload and the publish endpoint. The client
 * packs the files of the current story, uploads the package, and then publishes it under the name
 * the upload reply gave. Forum holds the two replies and builds a story called "mine", which has
 * to exist before requestPostStory is called. The tests take the uploaded package apart section by
 * section, and check that a failure at any tested step ends the post with its message and sends no
 * further request.
 */
#include "support/forum/ForumFixture.h"

#include "platform/net/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <random>

namespace {

using wk::amf::Value;
using wk::test::LocalHttpServer;
using Response = LocalHttpServer::Response;
using Behaviour = LocalHttpServer::Behaviour;
using namespace wktest;

// The handler reads both replies when a request arrives, so a test can replace them after
// construction as long as it does so before posting.
struct Forum {
    Response upload = Response::text(201, R"({"url":"http://127.0.0.1/f/srv_9f_qor","name":"srv_9f_qor"})");
    Response associate = Response::text(201, R"({"objectId":"Xy12","createdAt":"2026-12-27T18:00:00.000Z"})");
    LocalHttpServer server{[this](const LocalHttpServer::Request& rq) {
        // Whatever is not the upload target gets the publish reply.
        return rq.target == "/1/files/qor" ? upload : associate;
    }};
    ForumRig rig{"http://127.0.0.1:" + std::to_string(server.port())};

    // The two pictures differ in width and in transparency. The packing test expects quantiser 7
    // for this one and 15 for the next.
    std::vector<std::uint8_t> p1 = pngOf(128, 8, 0x112233);
    std::vector<std::uint8_t> p2 = pngOf(256, 4, 0x445566, true);

    // The current story "mine": two serialised files, a score and two pictures.
    void makeStory(bool pictures = true) {
        auto& store = rig.support.store();
        // Comes first because saveObject writes into the current story. The order of the saves
        // below is also the order in which the package lists the files.
        store.setCurrentStoryPath(std::string("mine"));
        store.saveObject(Value::dynamicObject({{"k", "v"}, {"n", 3}}), "a.dat");
        // Not zero, so the packing test can see that the client replaces the score.
        store.saveObject(Value(std::int32_t{77}), "score.dat");
        store.saveObject(Value::array({1, 2, 3}), "b.dat");
        if (pictures) {
            // Passing Bytes instead of a Value files these under the picture list, not the list of
            // serialised files.
            store.saveObject(wk::Bytes(p1), "p1.png");
            store.saveObject(wk::Bytes(p2), "p2.png");
        }
    }
};

TEST(GameSupportForumPost, PacksUploadsAndPublishesTheCurrentStory) {
    Forum f;
    f.makeStory();
    f.rig.forum.requestPostStory("My <b>story</b>");
    ASSERT_TRUE(f.rig.pumpUntilEnded());
    EXPECT_EQ(f.rig.screen.calls, (std::vector<std::string>{"read", "successPost:Success Posted"}));
    const auto requests = f.server.requests();
    ASSERT_EQ(requests.size(), 2u);

    const auto& upload = requests[0];
    EXPECT_EQ(upload.target, "/1/files/qor");
    EXPECT_EQ(upload.header("Content-Type"), "application/octet-stream");
    EXPECT_EQ(upload.header("X-Parse-Application-Id"), "APPID0123456789012345678901234567890123");
    EXPECT_EQ(upload.header("X-Parse-REST-API-Key"), "RESTKEY012345678901234567890123456789012");
    // The reads below move through the package and must keep its order: both lists, one value for
    // each serialised file, then a length and its bytes for each picture.
    wk::Bytes package(upload.body);
    package.lzmaDecompress();
    const Value amfList = package.readAmf();
    ASSERT_EQ(amfList.asArray()->dense.size(), 3u);
    EXPECT_EQ(*amfList.asArray()->dense[1].asString(), "score.dat");
    const Value picList = package.readAmf();
    ASSERT_EQ(picList.asArray()->dense.size(), 2u);
    EXPECT_EQ(*package.readAmf().member("k")->asString(), "v");
    std::int32_t score = -1;
    ASSERT_TRUE(package.readAmf().asInt(score));
    EXPECT_EQ(score, 0);  // the score travels as 0 whatever it was
    EXPECT_EQ(package.readAmf().asArray()->dense.size(), 3u);
    // Builds the expected bytes by sending the same PNG through the same decoder and encoder, so a
    // different quantiser or a swapped picture order shows up as a mismatch.
    for (const auto& [png, quant] : {std::pair{f.p1, 7}, std::pair{f.p2, 15}}) {
        std::int32_t n = 0;
        ASSERT_TRUE(package.readAmf().asInt(n));
        const wk::Bytes jxr = package.readBytes(static_cast<std::size_t>(n));
        const auto expected = wk::ImageCodec::encodeJpegXr(*wk::ImageCodec::decode(png), quant);
        EXPECT_EQ(jxr.vector(), expected) << quant;
    }
    // Catches trailing bytes, which the download side refuses.
    EXPECT_EQ(package.remaining(), 0u);

    const auto& publish = requests[1];
    EXPECT_EQ(publish.target, "/1/classes/QORStory");
    EXPECT_EQ(publish.header("Content-Type"), "application/json");
    EXPECT_EQ(publish.header("X-Parse-REST-API-Key"), "RESTKEY012345678901234567890123456789012");
    // Compares parsed JSON, so key order and spacing do not matter. The name in storycontent is
    // the one from the upload reply, not one the client chose.
    const auto body = nlohmann::json::parse(publish.bodyText());
    EXPECT_EQ(body, nlohmann::json::parse(R"({"storydescription":"My <b>story</b>",
        "storycontent":{"name":"srv_9f_qor","__type":"File"}})"));
    EXPECT_FALSE(f.rig.screen.postProgress.empty());
    EXPECT_EQ(f.rig.screen.postProgress.back(), 100);
    EXPECT_FALSE(f.rig.forum.postInFlight());
}

TEST(GameSupportForumPost, AStoryWithoutPicturesIsPackedAndSentInsideTheCall) {
    Forum f;
    f.makeStory(false);
    f.rig.forum.requestPostStory("");
    // No end has been recorded yet although the call has returned: the server's reply reaches the
    // screen through the queue, which is pumped next.
    EXPECT_EQ(f.rig.screen.calls, (std::vector<std::string>{"read"}));
    ASSERT_TRUE(f.rig.pumpUntilEnded());
    EXPECT_EQ(f.rig.screen.last(), "successPost:Success Posted");
}

TEST(GameSupportForumPost, FailedRepliesEndThePostWithTheirMessage) {
    struct Case {
        const char* name;
        // An empty optional keeps Forum's good reply, so each case spoils a single step.
        std::optional<Response> upload;
        std::optional<Response> associate;
        // Points into upFail or postFail, which therefore have to outlive the list of cases.
        const char* message;
        // One request means the publish was never tried after a failed upload; two means the
        // upload went through and the publish failed.
        std::size_t requests;
    };
    const std::string upFail = "failPost:Failed to upload.\nTry again please.";
    const std::string postFail = "failPost:Failed to post.\nTry again please.";
    // An "error" member fails a publish even with status 200. The long upload reply is valid JSON
    // with a plain name, 1048576 letters plus 11 characters around them, so its size is the one
    // thing to refuse.
    const std::vector<Case> cases = {
        {"upload error set", Response::text(400, R"({"code":1,"error":"no"})"), {}, upFail.c_str(), 1},
        {"upload not JSON", Response::text(200, "OK"), {}, upFail.c_str(), 1},
        {"upload without a name", Response::text(201, R"({"url":"u"})"), {}, upFail.c_str(), 1},
        {"upload name not plain", Response::text(201, R"({"name":"../../x"})"), {}, upFail.c_str(), 1},
        {"upload name not text", Response::text(201, R"({"name":12})"), {}, upFail.c_str(), 1},
        {"upload reply over 1 MiB", Response::text(201, "{\"name\":\"" + std::string(1u << 20, 'a') + "\"}"), {},
         upFail.c_str(), 1},
        {"upload reset", Response::misbehave(Behaviour::Reset), {}, upFail.c_str(), 1},
        {"upload stall", Response::misbehave(Behaviour::Stall), {}, upFail.c_str(), 1},
        {"publish error set", {}, Response::text(200, R"({"error":"x"})"), postFail.c_str(), 2},
        {"publish not JSON", {}, Response::text(200, "fine"), postFail.c_str(), 2},
        {"publish HTTP 500", {}, Response::text(500, R"({"code":1,"error":"boom"})"), postFail.c_str(), 2},
        {"publish reset", {}, Response::misbehave(Behaviour::Reset), postFail.c_str(), 2},
    };
    for (const Case& c : cases) {
        Forum f;
        if (c.upload) f.upload = *c.upload;
        if (c.associate) f.associate = *c.associate;
        // Without pictures there is no image work, which leaves the replies as the only thing that
        // varies.
        f.makeStory(false);
        f.rig.forum.requestPostStory("d");
        ASSERT_TRUE(f.rig.pumpUntilEnded()) << c.name;
        EXPECT_EQ(f.rig.screen.calls, (std::vector<std::string>{"read", c.message})) << c.name;
        EXPECT_EQ(f.server.requestCount(), c.requests) << c.name;
        EXPECT_FALSE(f.rig.forum.postInFlight()) << c.name;
    }
}

TEST(GameSupportForumPost, UnreadableFilesAndPicturesStopPackingAndUploadNothing) {
    {
        Forum f;
        f.makeStory();
        // Overwrites the second picture with four bytes that are no image. The first stays good,
        // so the message has to name p2.png.
        f.rig.support.store().saveObject(wk::Bytes(std::vector<std::uint8_t>{'n', 'o', 'p', 'e'}), "p2.png");
        f.rig.forum.requestPostStory("d");
        ASSERT_TRUE(f.rig.pumpUntilEnded());
        EXPECT_EQ(f.rig.screen.calls,
                  (std::vector<std::string>{"read", "failPost:Failed to package.\nCheck Image: p2.png please."}));
        EXPECT_EQ(f.server.requestCount(), 0u);
    }
    {
        Forum f;
        // Has to run before the file is broken, so that b.dat is on the story's path list and the
        // client tries to read it.
        f.makeStory();
        // A serialised file that is there but broken.
        std::filesystem::path file = f.rig.storyFolder("mine") / "b.dat";
        // Written past the store, because saving through it would produce a readable file again.
        wk::FsPath(file.string()).writeBytes(std::vector<std::uint8_t>{0x0A, 0xFF, 0xFF});
        f.rig.forum.requestPostStory("d");
        // Checked without pumping: a broken serialised file is reported inside the call itself.
        // The assert also guards the two index reads below.
        ASSERT_EQ(f.rig.screen.calls.size(), 2u);
        EXPECT_EQ(f.rig.screen.calls[0], "read");
        EXPECT_EQ(f.rig.screen.calls[1].rfind("failPost:Failed to package.\n", 0), 0u) << f.rig.screen.calls[1];
        EXPECT_NE(f.rig.screen.calls[1].find("b.dat"), std::string::npos);
        // Gives an upload that was started by mistake time to reach the server before the count is
        // checked.
        wk::test::pumpFor(f.rig.queue, 50);
        EXPECT_EQ(f.server.requestCount(), 0u);
    }
}

TEST(GameSupportForumPost, APackageOfTenMebibytesIsRefused) {
    Forum f;
    f.makeStory(false);
    // Noise does not compress, so the package stays over the limit.
    std::vector<std::uint8_t> noise(10485760 + 4096);
    // A fixed seed, so the package has the same size on each run.
    std::mt19937 rng(7);
    for (auto& b : noise) b = static_cast<std::uint8_t>(rng());
    // The noise alone is 4096 bytes over 10485760, so the result does not hang on what the other
    // files of the story add.
    f.rig.support.store().saveObject(Value::byteArray(std::move(noise)), "noise.dat");
    f.rig.forum.requestPostStory("d");
    // The size is checked once the package is built and before it is sent, so the refusal is there
    // without pumping the queue.
    EXPECT_EQ(f.rig.screen.calls,
              (std::vector<std::string>{"read",
                                        "failPost:This story is too large(>10M) to upload.\nDrop some contents please."}));
    wk::test::pumpFor(f.rig.queue, 50);
    EXPECT_EQ(f.server.requestCount(), 0u);
}

}  // namespace
