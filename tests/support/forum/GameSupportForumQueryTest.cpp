/*
 * Drives a forum query end to end against a local HTTP server and checks what reaches the screen.
 * The server answers on a loopback port. The rig is built on that address, requestQueryStory
 * starts the request, and pumping rig.queue brings the outcome to rig.screen, which counts the
 * lists and holds the stories. Nothing is asserted about the outcome before the queue has been
 * pumped. The last test needs neither server nor rig and checks the time conversion alone.
 */
#include "support/forum/ForumFixture.h"

#include "platform/net/LocalHttpServer.h"

#include <gtest/gtest.h>

namespace {

using wk::test::LocalHttpServer;
using Response = LocalHttpServer::Response;
using Behaviour = LocalHttpServer::Behaviour;
using namespace wktest;

// The second record has no fraction of a second in createdAt. It is still listed, but with an
// empty time.
const char* kTwoGood = R"({"result":[
  {"createdAt":"2026-12-01T09:08:07.123Z","storydescription":"first","storycontent":{"__type":"File","name":"aa_qor","url":"http://h/aa"}},
  {"createdAt":"2026-12-02T10:11:12Z","storydescription":"second","storycontent":{"name":"bb_qor","url":"http://h/bb"}}
]})";

TEST(GameSupportForumQuery, PostsAnEmptyObjectWithTheForumHeadersAndListsTheRecordsInOrder) {
    LocalHttpServer server([](const auto&) { return Response::text(200, kTwoGood); });
    ForumRig rig("http://127.0.0.1:" + std::to_string(server.port()));
    rig.forum.requestQueryStory();
    // The wait is on the list counter because the answer arrives through the queue. The size is
    // then asserted fatally, as the lines below index stories 0 and 1.
    ASSERT_TRUE(wk::test::pumpUntil(rig.queue, [&] { return rig.screen.lists == 1; }));
    ASSERT_EQ(rig.screen.stories.size(), 2u);
    EXPECT_EQ(rig.screen.stories[0].createdAt, "2026-12-01 09:08:07");
    EXPECT_EQ(rig.screen.stories[0].name, "aa_qor");
    EXPECT_EQ(rig.screen.stories[0].url, "http://h/aa");
    EXPECT_EQ(rig.screen.stories[0].description, "first");
    EXPECT_EQ(rig.screen.stories[1].createdAt, "");  // no fraction, no "."
    const auto rq = server.requests().at(0);
    EXPECT_EQ(rq.method, "POST");
    EXPECT_EQ(rq.target, "/1/functions/queryqorstory");
    EXPECT_EQ(rq.bodyText(), "{}");
    EXPECT_EQ(rq.header("Content-Type"), "application/json");
    EXPECT_EQ(rq.header("X-Parse-Application-Id"), "APPID0123456789012345678901234567890123");
    EXPECT_EQ(rq.header("X-Parse-REST-API-Key"), "RESTKEY012345678901234567890123456789012");
}

TEST(GameSupportForumQuery, RepliesThatGiveNoListOrAFilteredOne) {
    struct Case {
        const char* name;
        Response reply;
        int lists;        // lists delivered
        std::size_t stories;
    };
    // The padding alone is 1 << 20 = 1048576 bytes, so the text around it takes the body just past
    // 1 MiB. The JSON is otherwise valid with an empty result, so size is what makes this case
    // fail.
    const std::string huge = "{\"result\":[],\"pad\":\"" + std::string(1u << 20, 'x') + "\"}";
    // A missing result still delivers an empty list, while a failure delivers no list at all. In
    // the last case one of ten entries survives. The time "c" is not what rejects the others,
    // since a text without a dot merely gives an empty time. They fall to a wrong type, a name
    // with a path in it, or the name amfpathreg.dat.
    const std::vector<Case> cases = {
        {"no result member", Response::text(200, "{}"), 1, 0},
        {"error set", Response::text(200, R"({"error":"bad","result":[]})"), 0, 0},
        {"error false counts as unset", Response::text(200, R"({"error":false,"result":[]})"), 1, 0},
        {"error of a server failure", Response::text(500, R"({"code":141,"error":"boom"})"), 0, 0},
        {"not JSON", Response::text(200, "<html>"), 0, 0},
        {"not an object", Response::text(200, "[1,2]"), 0, 0},
        {"result not an array", Response::text(200, R"({"result":{"a":1}})"), 0, 0},
        {"over 1 MiB", Response::text(200, huge), 0, 0},
        {"reset", Response::misbehave(Behaviour::Reset), 0, 0},
        {"stall", Response::misbehave(Behaviour::Stall), 0, 0},
        {"records with bad fields are skipped",
         Response::text(200, R"({"result":[
            {"createdAt":"2026-01-01T00:00:00.0Z","storydescription":"ok","storycontent":{"name":"ok_qor","url":"u"}},
            {"createdAt":5,"storydescription":"x","storycontent":{"name":"n1","url":"u"}},
            {"createdAt":"c","storydescription":null,"storycontent":{"name":"n2","url":"u"}},
            {"createdAt":"c","storydescription":"x","storycontent":"n3"},
            {"createdAt":"c","storydescription":"x","storycontent":{"name":"../x","url":"u"}},
            {"createdAt":"c","storydescription":"x","storycontent":{"name":"/x","url":"u"}},
            {"createdAt":"c","storydescription":"x","storycontent":{"name":"amfpathreg.dat","url":"u"}},
            {"createdAt":"c","storydescription":"x","storycontent":{"name":"n4","url":7}},
            "text", 12]})"),
         1, 1},
    };
    for (const Case& c : cases) {
        LocalHttpServer server([&](const auto&) { return c.reply; });
        ForumRig rig("http://127.0.0.1:" + std::to_string(server.port()));
        rig.forum.requestQueryStory();
        // Waits for the query to end rather than for a list, because the failing cases never
        // deliver one.
        ASSERT_TRUE(wk::test::pumpUntil(rig.queue, [&] { return !rig.forum.queryInFlight(); })) << c.name;
        // Pumps a little longer, so that a late or second delivery would show up in the count
        // below.
        wk::test::pumpFor(rig.queue, 20);
        EXPECT_EQ(rig.screen.lists, c.lists) << c.name;
        EXPECT_EQ(rig.screen.stories.size(), c.stories) << c.name;
        // A failed query is dropped, so the next one starts afresh.
        EXPECT_FALSE(rig.forum.queryInFlight()) << c.name;
    }
}

TEST(GameSupportForumQuery, ASecondQueryWhileOneIsInFlightSendsNothing) {
    LocalHttpServer server([](const auto&) {
        auto r = Response::text(200, kTwoGood);
        // The reply trickles in, which keeps the first query open for longer. The two calls below
        // also follow each other with no pumping in between.
        r.behaviour = Behaviour::Trickle;
        return r;
    });
    ForumRig rig("http://127.0.0.1:" + std::to_string(server.port()));
    rig.forum.requestQueryStory();
    rig.forum.requestQueryStory();
    ASSERT_TRUE(wk::test::pumpUntil(rig.queue, [&] { return rig.screen.lists == 1; }));
    // Leaves time for a second request to reach the server before the count is taken.
    wk::test::pumpFor(rig.queue, 50);
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(rig.screen.lists, 1);
    // Once the first query has ended, a new one is accepted and brings the second list.
    rig.forum.requestQueryStory();
    ASSERT_TRUE(wk::test::pumpUntil(rig.queue, [&] { return rig.screen.lists == 2; }));
}

TEST(GameSupportForumQuery, CreatedAtTexts) {
    // The result is the text before the dot with T turned into a space, and nothing is parsed as a
    // date. So "abc.def" gives "abc", "T.T" gives a single space, and a text without a dot gives
    // an empty one.
    const std::pair<const char*, const char*> cases[] = {
        {"2026-12-27T18:04:11.520Z", "2026-12-27 18:04:11"},
        {"2026-12-27T18:04:11Z", ""},
        {"", ""},
        {"abc.def", "abc"},
        {"T.T", " "},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(GameSupportForum::createdAtText(in), out) << in;
}

}  // namespace
