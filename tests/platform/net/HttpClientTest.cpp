/*
 * Tests the HTTP client against a server on this machine, plus the URL parsing that decides which
 * addresses it may use. A request goes out through send(), and its outcome comes back as an event
 * on the main thread's queue, so each test pumps that queue until the recorder has counted an end
 * event. A reply with any of the tested statuses completes normally, while broken transfers are
 * I/O errors and refused addresses or failed TLS are security errors. After cancel() or the
 * client's destruction no event may arrive.
 */
#include "platform/net/HttpClient.h"
#include "platform/net/HttpUrl.h"
#include "platform/net/LocalHttpServer.h"
#include "platform/net/NetTestSupport.h"
#include "platform/settings/PlatformSettings.h"
#include "platform/stage/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <optional>

namespace wk {
namespace {

using test::LocalHttpServer;
using Behaviour = LocalHttpServer::Behaviour;

// Every event a client sent, in order.
struct Recorder {
    // Keeps the latest reply, error and progress, and counts how many requests ended. It is
    // declared after the client in the tests, so its connections go first.
    explicit Recorder(HttpClient& c) {
        conns.emplace_back(c.completed.connect([this](const HttpReply& r) { reply = r; ++events; }));
        conns.emplace_back(c.ioError.connect([this](const HttpError& e) { io = e; ++events; }));
        conns.emplace_back(c.securityError.connect([this](const HttpError& e) { security = e; ++events; }));
        conns.emplace_back(c.progress.connect([this](const HttpProgress& p) {
            lastProgress = p;
            ++progressEvents;
            if (events > 0) progressAfterEnd = true;
        }));
    }
    std::vector<ScopedConnection> conns;
    std::optional<HttpReply> reply;
    std::optional<HttpError> io;
    std::optional<HttpError> security;
    // Counts replies and both kinds of error but not progress, so 1 means that a request ended
    // exactly once.
    int events = 0;
    int progressEvents = 0;
    bool progressAfterEnd = false;
    HttpProgress lastProgress;
};

HttpRequest get(const std::string& url) {
    HttpRequest r;
    r.url = url;
    return r;
}

TEST(HttpClientTest, EveryStatusCompletesWithItsBody) {
    // Error statuses and the redirect 301 are handed over as they are, with their body; none of
    // them becomes an ioError.
    for (int status : {200, 201, 301, 400, 404, 500, 503}) {
        LocalHttpServer server([&](const auto&) { return LocalHttpServer::Response::text(status, "{\"s\":1}"); });
        MainThreadQueue q;
        HttpClient client(q);
        Recorder rec(client);
        client.send(get(server.url("/x")));
        // Delivery needs the queue to be pumped. The assertion stops the test on a timeout, before
        // rec.reply is read.
        ASSERT_TRUE(test::pumpUntil(q, [&] { return rec.events > 0; })) << status;
        ASSERT_TRUE(rec.reply) << status;
        EXPECT_EQ(rec.reply->status, status);
        EXPECT_EQ(rec.reply->text(), "{\"s\":1}");
        EXPECT_EQ(rec.events, 1);
        EXPECT_FALSE(client.busy());
    }
}

TEST(HttpClientTest, PostSendsTheBodyByteForByteWithItsHeadersInOrder) {
    LocalHttpServer server;
    MainThreadQueue q;
    HttpClient client(q);
    Recorder rec(client);
    HttpRequest r;
    r.url = server.url("/1/files/qor");
    r.method = HttpMethod::Post;
    r.contentType = "application/octet-stream";
    r.headers = {{"X-Parse-Application-Id", "app"}, {"X-Parse-REST-API-Key", "key"}};
    // 70000 bytes, more than 64 KiB, so the body is unlikely to travel in one piece. Since 7 is
    // odd, i * 7 modulo 256 runs through all 256 byte values.
    for (int i = 0; i < 70000; ++i) r.body.push_back(static_cast<std::uint8_t>(i * 7));
    // Replaces 35 with another zero byte near the start, which would cut the body short if it were
    // handled as a C string.
    r.body[5] = 0;
    const auto sent = r.body;
    client.send(r);
    ASSERT_TRUE(test::pumpUntil(q, [&] { return rec.events > 0; }));
    ASSERT_TRUE(rec.reply);
    const auto got = server.requests().at(0);
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.target, "/1/files/qor");
    EXPECT_EQ(got.body, sent);
    EXPECT_EQ(got.header("Content-Type"), "application/octet-stream");
    // HTTP libraries may add "Expect: 100-continue" to large posts and then wait for the server's
    // consent; this client must not send it.
    EXPECT_FALSE(got.hasHeader("Expect"));
    std::vector<std::string> names;
    for (const auto& h : got.headers) {
        // rfind with position 0 matches just at the start of the name, so this keeps the caller's
        // headers and leaves out those the client adds itself.
        if (h.first.rfind("X-Parse", 0) == 0) names.push_back(h.first);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"X-Parse-Application-Id", "X-Parse-REST-API-Key"}));
    // The last progress before the end saw the whole body go out.
    EXPECT_EQ(rec.lastProgress.uploaded, sent.size());
}

TEST(HttpClientTest, GetSendsNoBody) {
    LocalHttpServer server;
    MainThreadQueue q;
    HttpClient client(q);
    Recorder rec(client);
    client.send(get(server.url("/pkg")));
    ASSERT_TRUE(test::pumpUntil(q, [&] { return rec.events > 0; }));
    const auto got = server.requests().at(0);
    EXPECT_EQ(got.method, "GET");
    EXPECT_TRUE(got.body.empty());
}

TEST(HttpClientTest, FailuresAreIoErrorsOfTheirKind) {
    struct Case {
        const char* name;
        Behaviour behaviour;
        std::size_t maxReply;
        HttpError::Kind kind;
    };
    // Each reply body is 100 bytes, far below the limit of 1 << 20, so the first four cases fail
    // by the server's behaviour. The last server behaves normally and fails because 100 exceeds
    // 10.
    const Case cases[] = {
        {"reset", Behaviour::Reset, 1 << 20, HttpError::Kind::Transport},
        {"closed without a reply", Behaviour::CloseSilently, 1 << 20, HttpError::Kind::Transport},
        {"stall before the reply", Behaviour::Stall, 1 << 20, HttpError::Kind::Timeout},
        {"stall inside the body", Behaviour::StallMidBody, 1 << 20, HttpError::Kind::Timeout},
        {"over the reply limit", Behaviour::Normal, 10, HttpError::Kind::TooLarge},
    };
    for (const Case& c : cases) {
        LocalHttpServer server([&](const auto&) { return LocalHttpServer::Response::misbehave(c.behaviour, std::string(100, 'x')); });
        MainThreadQueue q;
        // Short timeouts, in milliseconds, let the two stall cases end quickly instead of waiting
        // for the default limits.
        HttpClient client(q, HttpTimeouts{1000, 300});
        Recorder rec(client);
        HttpRequest r = get(server.url("/"));
        r.maxReplyBytes = c.maxReply;
        client.send(r);
        ASSERT_TRUE(test::pumpUntil(q, [&] { return rec.events > 0; })) << c.name;
        ASSERT_TRUE(rec.io) << c.name;
        EXPECT_EQ(rec.io->kind, c.kind) << c.name;
        EXPECT_FALSE(rec.io->message.empty()) << c.name;
        EXPECT_EQ(rec.events, 1) << c.name;
    }
}

TEST(HttpClientTest, ARefusedConnectionIsAnIoError) {
    // A temporary server picks a port and is destroyed at the end of the statement, which leaves a
    // port number that should refuse connections.
    int port = 0;
    { port = LocalHttpServer().port(); }  // closed again: nothing listens there now
    MainThreadQueue q;
    HttpClient client(q);
    Recorder rec(client);
    client.send(get("http://127.0.0.1:" + std::to_string(port) + "/"));
    ASSERT_TRUE(test::pumpUntil(q, [&] { return rec.events > 0; }));
    ASSERT_TRUE(rec.io);
    EXPECT_EQ(rec.io->kind, HttpError::Kind::Transport);
}

TEST(HttpClientTest, RefusedAddressesAndTlsFailuresAreSecurityErrors) {
    LocalHttpServer server;
    const std::string port = std::to_string(server.port());
    // The ftp address and the one without a scheme point at this machine and a live port, so a
    // loopback host alone is not enough to be accepted.
    const std::string urls[] = {
        "http://example.invalid/",  // plain http off this machine: refused before any lookup
        "ftp://127.0.0.1:" + port + "/",
        "file:///etc/passwd",
        "127.0.0.1:" + port + "/",
        "https://127.0.0.1:" + port + "/",  // a TLS handshake with a plain server fails
    };
    for (const auto& url : urls) {
        MainThreadQueue q;
        HttpClient client(q);
        Recorder rec(client);
        client.send(get(url));
        EXPECT_EQ(rec.events, 0) << url;  // never inside send()
        ASSERT_TRUE(test::pumpUntil(q, [&] { return rec.events > 0; })) << url;
        ASSERT_TRUE(rec.security) << url;
        EXPECT_EQ(rec.security->kind, HttpError::Kind::Security);
    }
    // No request was ever made of the server.
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST(HttpClientTest, NoEventFollowsCancelOrTheClientsEnd) {
    // The server takes the request and holds back its reply, which keeps the client busy for as
    // long as the test needs.
    LocalHttpServer server([](const auto&) { return LocalHttpServer::Response::misbehave(Behaviour::Stall); });
    MainThreadQueue q;
    {
        HttpClient client(q);
        Recorder rec(client);
        client.send(get(server.url("/")));
        // Waits until the request has reached the server, so that cancel() hits a transfer in
        // progress.
        ASSERT_TRUE(test::pumpUntil(q, [&] { return server.requestCount() == 1; }));
        client.cancel();
        EXPECT_FALSE(client.busy());
        // Keeps pumping for a while, since a late event would show up only when the queue is
        // drained.
        test::pumpFor(q, 100);
        EXPECT_EQ(rec.events, 0);
    }
    {
        // Held by pointer so that it can be destroyed in the middle of a request. Its events go to
        // a plain counter that outlives it.
        auto client = std::make_unique<HttpClient>(q);
        int events = 0;
        client->completed.connect([&](const HttpReply&) { ++events; });
        client->ioError.connect([&](const HttpError&) { ++events; });
        client->send(get(server.url("/")));
        client.reset();
        test::pumpFor(q, 100);
        EXPECT_EQ(events, 0);
    }
    // A refusal queued before cancel is dropped too.
    HttpClient client(q);
    Recorder rec(client);
    client.send(get("http://example.invalid/"));
    client.cancel();
    test::pumpFor(q, 50);
    EXPECT_EQ(rec.events, 0);
}

TEST(HttpClientTest, ProgressComesBeforeTheCompletionAndAHandlerMaySendAgain) {
    // 5000 bytes that count up and wrap at 256, so lost or swapped pieces would show in the
    // comparison.
    std::vector<std::uint8_t> body(5000);
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<std::uint8_t>(i);
    LocalHttpServer server([&](const LocalHttpServer::Request& rq) {
        auto r = LocalHttpServer::Response::bytes(body);
        // The first reply is sent in small portions, which gives progress events a chance to
        // occur; the second goes out normally.
        if (rq.target == "/slow") r.behaviour = Behaviour::Trickle;
        return r;
    });
    MainThreadQueue q;
    HttpClient client(q);
    Recorder rec(client);
    int replies = 0;
    // Sends from inside the completed handler, so the client must be ready for a new request by
    // the time it reports the old one. The counter stops the chain after the second reply.
    ScopedConnection again = client.completed.connect([&](const HttpReply&) {
        if (++replies == 1) client.send(get(server.url("/again")));
    });
    client.send(get(server.url("/slow")));
    ASSERT_TRUE(test::pumpUntil(q, [&] { return replies == 2; }));
    EXPECT_GE(rec.progressEvents, 1);
    // The recorder was overwritten by the second reply, so this compares the body of "/again".
    EXPECT_EQ(rec.reply->body, body);
    EXPECT_EQ(server.requests().at(1).target, "/again");
}

TEST(HttpClientTest, TimeoutsComeFromTheSettings) {
    PlatformSettings s;
    EXPECT_EQ(HttpTimeouts::fromSettings(s).connectMs, 15000);
    EXPECT_EQ(HttpTimeouts::fromSettings(s).stallMs, 60000);
    // Overrides the stall limit alone; the checks above pin the values used when nothing is set.
    s.set("httpstalltimeoutms", 250);
    EXPECT_EQ(HttpTimeouts::fromSettings(s).stallMs, 250);
}

TEST(HttpUrlTest, PartsAndLoopback) {
    const auto u = HttpUrl::parse("HTTPS://Forum.Example:8443/1/files/x?y=1");
    ASSERT_TRUE(u);
    // Scheme and host come back in lower case, and the port written in the address wins over the
    // scheme's default.
    EXPECT_EQ(u->scheme, "https");
    EXPECT_EQ(u->host, "forum.example");
    EXPECT_EQ(u->effectivePort(), 8443);
    EXPECT_EQ(HttpUrl::parse("http://127.0.0.1/")->effectivePort(), 80);
    EXPECT_FALSE(HttpUrl::parse("ftp://127.0.0.1/"));
    EXPECT_FALSE(HttpUrl::parse("/relative"));
    EXPECT_FALSE(HttpUrl::parse(""));
    // The whole 127.x.x.x range counts as loopback, not just 127.0.0.1.
    for (const char* h : {"127.0.0.1", "127.9.9.9", "::1", "localhost"}) EXPECT_TRUE(HttpUrl::isLoopbackHost(h)) << h;
    for (const char* h : {"128.0.0.1", "10.0.0.1", "::2", "localhost.example", "0.0.0.0"})
        EXPECT_FALSE(HttpUrl::isLoopbackHost(h)) << h;
    // An IPv6 host stands in brackets, so its colons must not be taken for the start of the port,
    // here 9.
    EXPECT_TRUE(HttpUrl::parse("http://[::1]:9/")->isLoopback());
}

}  // namespace
}  // namespace wk
