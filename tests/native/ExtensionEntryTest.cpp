/*
 * Tests the path between the game and the native extension on the desktop. The entry calls a
 * function on its context, the context answers with a status code and a level, and the entry turns
 * the codes it knows into events for its listeners. The fixture holds answers back in a queue,
 * which lets a test tell an answer that arrives later from a failure reported within the call
 * itself.
 */
#include "native/DesktopExtensionContext.h"
#include "native/ExtensionEntry.h"
#include "native/NativeBridge.h"
#include "platform/core/PlatformError.h"
#include "platform/settings/PlatformSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One event as a listener saw it. An event without data differs from one with an empty text, which
// is why the data is optional.
struct Received {
    std::string type;
    std::optional<std::string> data;
    bool operator==(const Received&) const = default;
};

// A bridge over the desktop stand-in whose answers wait in a queue until the test runs them, as
// the main thread's queue would between frames.
struct BridgeFixture : ::testing::Test {
    std::vector<std::function<void()>> queue;
    std::string token;
    bool bMissing = false;
    // Points into the context handed to the entry, so it may be used only while that entry exists.
    // It is null when the bridge gave no context.
    wk::DesktopExtensionContext* ctx = nullptr;
    std::vector<Received> got;
    std::unique_ptr<ExtensionEntry> entry;

    // May be called again within a test. It replaces the entry, while the queue and the received
    // events carry over until they are cleared.
    void open() {
        entry = std::make_unique<ExtensionEntry>([this](const std::string& id) {
            wk::NativeBridge::Options o;
            o.poster = [this](std::function<void()> t) { queue.push_back(std::move(t)); };
            // The token is read through a function and not copied here, so a test can change it
            // between two calls.
            o.tokenSource = [this] { return token; };
            o.bMissingContext = bMissing;
            auto c = wk::NativeBridge::open(id, o);
            ctx = static_cast<wk::DesktopExtensionContext*>(c.get());
            return c;
        });
        for (const char* type : {"INIT_OK", "INIT_FAIL", "NATIVE_DETECTED_TOUCH_END", "STATUSFORPOSTTOFACEBOOK_OK",
                                 "STATUSFORPOSTTOFACEBOOK_FAIL"}) {
            entry->addEventListener(type, [this](const ExtensionEntryEvent& e) { got.push_back({e.type(), e.data()}); });
        }
    }
    void drain() {
        // The tasks are taken out of the queue first, so one that posts another neither disturbs
        // the loop nor has the new task run in the same drain.
        auto tasks = std::move(queue);
        queue.clear();
        for (auto& t : tasks) t();
    }
};

TEST(NativeBridgeTest, OpensOnlyTheKnownExtension) {
    wk::NativeBridge::Options o;
    EXPECT_NE(wk::NativeBridge::open("org.qor.ane.Extension", o), nullptr);
    EXPECT_EQ(wk::NativeBridge::open("org.other.Extension", o), nullptr);
    // A missing context gives the same null as an unknown name, even for the known one.
    o.bMissingContext = true;
    EXPECT_EQ(wk::NativeBridge::open("org.qor.ane.Extension", o), nullptr);
}

TEST_F(BridgeFixture, InitAnswersOkOnlyAfterTheCallReturned) {
    open();
    ASSERT_TRUE(entry->hasContext());
    entry->init();
    EXPECT_TRUE(got.empty());
    drain();
    EXPECT_EQ(got, (std::vector<Received>{{"INIT_OK", std::nullopt}}));
}

TEST_F(BridgeFixture, FacebookCheckAnswersFromTheTokenReadWhenAsked) {
    open();
    // The first check is made before a token is set, the second after it. Both answers wait until
    // the drain, so the first would also succeed if the token were read on delivery.
    entry->checkStatusForPostToFacebook();
    token = "EAAB-secret";
    entry->checkStatusForPostToFacebook();
    drain();
    EXPECT_EQ(got, (std::vector<Received>{{"STATUSFORPOSTTOFACEBOOK_FAIL", wk::DesktopExtensionContext::NO_TOKEN_TEXT},
                                          {"STATUSFORPOSTTOFACEBOOK_OK", "EAAB-secret"}}));
}

// A failure does not go through the queue. The event is there when init returns, and nothing is
// left to drain.
TEST_F(BridgeFixture, FailedInitIsReportedBeforeInitReturns) {
    struct Case {
        const char* name;
        bool bMissing;
        int errorID;
        const char* message;
        const char* expected;
    };
    const Case cases[] = {
        {"error 3500", false, 3500, "whatever", "ANDROID Extension will NOT work on PC/Mac"},
        {"other error", false, 7, "no library", "ANE Init FAIL no library"},
        {"no context", true, 0, "", "ANE Init FAIL the native extension context is not open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        got.clear();
        bMissing = c.bMissing;
        open();
        // In the last case there is no context to set up, and the failure comes from the entry
        // itself.
        if (ctx) ctx->failCalls(c.errorID, c.message);
        entry->init();
        EXPECT_EQ(got, (std::vector<Received>{{"INIT_FAIL", std::string(c.expected)}}));
        EXPECT_TRUE(queue.empty());
    }
}

TEST_F(BridgeFixture, StatusTableAndUnknownCodes) {
    open();
    // Failure texts are passed on unchanged, spaces included, while touch end and INIT_OK drop
    // whatever level came with them. Codes are matched exactly, so "init_ok" is ignored like an
    // unknown one and seven statuses give five events.
    entry->onStatus("INIT_FAIL", "  reason kept as is ");
    entry->onStatus("NATIVE_DETECTED_TOUCH_END", "anything");
    entry->onStatus("STATUSFORPOSTTOFACEBOOK_OK", "tok");
    entry->onStatus("STATUSFORPOSTTOFACEBOOK_FAIL", "why");
    entry->onStatus("INIT_OK", "ignored level");
    entry->onStatus("SOMETHING_ELSE", "x");
    entry->onStatus("init_ok", "");
    EXPECT_EQ(got, (std::vector<Received>{{"INIT_FAIL", "  reason kept as is "},
                                          {"NATIVE_DETECTED_TOUCH_END", std::nullopt},
                                          {"STATUSFORPOSTTOFACEBOOK_OK", "tok"},
                                          {"STATUSFORPOSTTOFACEBOOK_FAIL", "why"},
                                          {"INIT_OK", std::nullopt}}));
}

TEST_F(BridgeFixture, TouchEndOnDemandAndNothingReachesADisposedBridge) {
    open();
    ctx->sendTouchEnd();
    drain();
    EXPECT_EQ(got, (std::vector<Received>{{"NATIVE_DETECTED_TOUCH_END", std::nullopt}}));

    entry->init();
    // The queued task outlives the bridge it was made for. Running it must neither touch the
    // destroyed entry nor reach the listeners.
    entry.reset();  // the answer is still queued
    got.clear();
    drain();
    EXPECT_TRUE(got.empty());
}

TEST_F(BridgeFixture, CheckWithoutContextSendsNothingAndTheTokenIsNeverLogged) {
    std::ostringstream captured;
    // The log stream is redirected into a local buffer and must be put back before that buffer
    // goes out of scope.
    std::streambuf* old = std::clog.rdbuf(captured.rdbuf());
    token = "EAAB-secret";
    bMissing = true;
    // Two ways to fail are tried, first without a context and then with one whose calls fail.
    // Unlike init, the check reports neither of them as an event.
    open();
    entry->checkStatusForPostToFacebook();
    bMissing = false;
    open();
    ctx->failCalls(1, "broken");
    entry->checkStatusForPostToFacebook();
    std::clog.rdbuf(old);
    EXPECT_TRUE(got.empty());
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(captured.str().find("EAAB-secret"), std::string::npos);
}

TEST(DesktopExtensionContextTest, DefaultTokenComesFromTheSetting) {
    // No settings file of the user may take part.
    ::setenv("WK_SETTINGS_FILE", "/nonexistent/wanderkite-settings.json", 1);
    ::setenv("WK_FACEBOOKACCESSTOKEN", "from-settings", 1);
    // The settings are loaded again after each change of the environment, so that the new value is
    // seen.
    wk::PlatformSettings::reloadInstance();
    std::vector<std::pair<std::string, std::string>> got;
    wk::DesktopExtensionContext ctx(nullptr);
    ctx.setStatusHandler([&got](const std::string& c, const std::string& l) { got.emplace_back(c, l); });
    ctx.call("checkStatusForPostToFacebook");
    ::unsetenv("WK_FACEBOOKACCESSTOKEN");
    wk::PlatformSettings::reloadInstance();
    // The same context gives a different answer now, so it looks the token up on each call and
    // does not keep it.
    ctx.call("checkStatusForPostToFacebook");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], (std::pair<std::string, std::string>{"STATUSFORPOSTTOFACEBOOK_OK", "from-settings"}));
    EXPECT_EQ(got[1].first, "STATUSFORPOSTTOFACEBOOK_FAIL");
    // An unknown function name throws and is not answered with a status.
    EXPECT_THROW(ctx.call("noSuchFunction"), wk::PlatformError);
}

}  // namespace
