/*
 * Exercises posting to Facebook from the button click to the final message, with a local server in
 * place of the remote one. A click on the first button asks the extension for a token, whose
 * answer comes through the queue and brings up the post button. That button reads the capture
 * source chosen by the post status, offers a local copy, sends a multipart request and reports the
 * outcome. The status acts as a lock: without it no button appears and nothing is sent, and it
 * returns to "none" when a post ends. The save panel is tested by itself at the end.
 */
#include "support/sns/GameSupportMobSNS.h"

#include "game/MainGame.h"
#include "native/ExtensionEntry.h"
#include "native/NativeBridge.h"
#include "platform/bytes/Bytes.h"
#include "platform/core/Clock.h"
#include "platform/display/Group2D.h"
#include "platform/files/FsPath.h"
#include "platform/files/TemporaryFolder.h"
#include "platform/net/LocalHttpServer.h"
#include "platform/net/NetTestSupport.h"
#include "platform/stage/MainThreadQueue.h"
#include "platform/ui/QORButton.h"
#include "platform/ui/TextInputControl.h"
#include "support/core/GameSupport.h"
#include "support/file/MobSimpleFileBrowser.h"
#include "support/sns/FileSaveDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {

using wk::test::LocalHttpServer;
using Response = LocalHttpServer::Response;
using Behaviour = LocalHttpServer::Behaviour;

// Opens the application info to the tests, which is where the poster finds its two addresses.
class SnsGame : public MainGame {
public:
    SnsGame() : MainGame("wanderkite") {}
    void setInfo(const std::string& k, const std::string& v) { applicationInfo_[k] = v; }
};

struct Message {
    std::string html;
    int ms;
};

// Holds a copy of the offered bytes, so they can be compared after the post has finished.
struct SaveOffer {
    std::vector<std::uint8_t> bytes;
    std::string name;
};

// A poster against a local Graph-shaped server, with a desktop extension whose token is set
// per test, and every message, tag and save offer recorded.
struct Sns : ::testing::Test {
    // The handler reads the reply member at the time of a request, so a test changes the answer by
    // assigning it before posting.
    LocalHttpServer server{[this](const LocalHttpServer::Request&) { return reply; }};
    Response reply = Response::text(200, R"({"id":"10150"})");
    SnsGame game;
    GameSupport support{&game};
    wk::MainThreadQueue queue;
    std::string token = "EAAB-token-xyz";
    // The extension's answers are put on the queue, so a click has no visible answer until the
    // queue is pumped. The token source reads the member when asked, and an empty token makes the
    // extension report a failure.
    ExtensionEntry entry{[this](const std::string& id) {
        wk::NativeBridge::Options o;
        o.poster = [this](std::function<void()> t) { queue.post(std::move(t)); };
        o.tokenSource = [this] { return token; };
        return wk::NativeBridge::open(id, o);
    }};
    // Takes the addresses of the facade, the entry and the queue, so it must be declared after all
    // three.
    GameSupportMobSNS sns{&support, &entry, &queue};
    std::vector<Message> messages;
    std::vector<std::string> tags;
    std::vector<SaveOffer> offers;
    std::string photoMessage;
    std::vector<std::uint8_t> photo{0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3, 0xFF, 0xD9};
    // Counts how often the picture or video bytes are read. This shows that a refused post stops
    // before the capture.
    int fetchedBytes = 0;

    void SetUp() override {
        // Both addresses lead to the same server, so the request's target tells the photo and the
        // video apart.
        game.setInfo("facebookapiurlpostphoto", server.url("/me/photos"));
        game.setInfo("facebookapiurlpostvideo", server.url("/me/videos"));
        sns.setMessageSink([this](const std::string& h, int ms) { messages.push_back({h, ms}); });
        sns.setTagSink([this](const std::string& t) { tags.push_back(t); });
        sns.setSaveOffer([this](std::shared_ptr<const wk::Bytes> b, const std::string& n) {
            offers.push_back({b->vector(), n});
        });
        // Short limits let the stalled reply run into its timeout within the test's own wait.
        sns.setTimeouts(wk::HttpTimeouts{2000, 800});
        // Builds the pair of a caption and a byte source. The bytes are captured by value, since
        // the parameter is gone once this returns. The caption is read through the fixture when
        // needed, so a test may set it after SetUp.
        auto source = [this](std::vector<std::uint8_t> bytes) {
            return GameSupportSNS::CaptureSource{[this] { return photoMessage; },
                                                 [this, bytes] {
                                                     ++fetchedBytes;
                                                     return std::make_shared<wk::Bytes>(bytes);
                                                 }};
        };
        // The sources are keyed by the same strings that serve as post status.
        sns.setCaptureSource("image/jpeg", source(photo));
        sns.setCaptureSource("video/avi", source({'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '}));
        setenv("TZ", "UTC", 1);
        tzset();
        // With the zone fixed above, this gives the stamp 20261227060405 in the names of the saved
        // files.
        wk::Clock::setNowSource([] { return std::time_t{1798394645}; });  // 2026-12-27 18:04:05
    }
    // The clock source is shared by the process and would otherwise stay fixed for the tests that
    // follow.
    void TearDown() override { wk::Clock::resetSources(); }

    void getToken() {
        // This click asks for the token alone. It posts nothing, so the tests call this first and
        // then post.
        sns.onClickPostBtnMob();
        ASSERT_TRUE(wk::test::pumpUntil(queue, [&] { return sns.hasAccessToken(); }));
    }
    void post(const char* status) {
        // The status has to be set before the click, because it selects the capture source and a
        // post without it sends nothing. It is set anew on each call, since the end of a post
        // resets it.
        sns.setPostStatus(status);
        sns.onClickPostBtn();
        ASSERT_TRUE(wk::test::pumpUntil(queue, [&] { return !sns.postInFlight(); }));
    }
    bool onDisplay(wk::QORButton* b) { return b->parent() == &game; }
};

TEST_F(Sns, APhotoWithAnEmptyCaptionPostsItsMultipartBodyByteForByte) {
    getToken();
    post("image/jpeg");
    ASSERT_EQ(server.requestCount(), 1u);
    const auto rq = server.requests()[0];
    EXPECT_EQ(rq.method, "POST");
    EXPECT_EQ(rq.target, "/me/photos");
    // The header names the boundary with eight leading dashes. The body shows ten, because
    // multipart puts two more before it.
    EXPECT_EQ(rq.header("Content-Type"), "multipart/form-data; boundary=--------QorStoryFacebook--------");
    const std::string d = "----------QorStoryFacebook--------";
    // The parts follow in the order token, caption, file, and an empty caption is still sent. The
    // photo's bytes go in unchanged, whatever their values.
    const std::string expected = d + "\r\nContent-Disposition: form-data; name=\"access_token\"\r\n\r\nEAAB-token-xyz\r\n" + d +
                                 "\r\nContent-Disposition: form-data; name=\"caption\"\r\n\r\n\r\n" + d +
                                 "\r\nContent-Disposition: form-data; name=\"source\"; filename=\"Qor_Story_3D_wanderkite.jpeg\"\r\n"
                                 "Content-Type: image/jpeg\r\n\r\n" +
                                 std::string(photo.begin(), photo.end()) + "\r\n" + d + "--\r\n";
    EXPECT_EQ(rq.bodyText(), expected);
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0].name, "QOR20261227060405_wanderkite.jpeg");  // 12-hour clock, no mark
    // The local copy and the uploaded file are the same bytes, though they carry different names.
    EXPECT_EQ(offers[0].bytes, photo);
    EXPECT_EQ(tags.front(), "Posting...");
    EXPECT_NE(std::find(tags.begin(), tags.end(), "Posting... 100%"), tags.end());  // the upload's share
    // The single space replaces the progress text once the post is over.
    EXPECT_EQ(tags.back(), " ");
    EXPECT_EQ(messages.back().html, "Success Posted!");
    EXPECT_EQ(messages.back().ms, 3000);
    EXPECT_EQ(sns.postStatus(), "none");
}

TEST_F(Sns, AVideoNamesItsDescriptionTypeAndFile) {
    getToken();
    photoMessage = "a <b>day</b>";
    post("video/avi");
    const auto rq = server.requests().at(0);
    EXPECT_EQ(rq.target, "/me/videos");
    const std::string body = rq.bodyText();
    // A video's text goes under "description" where a photo uses "caption". Its markup is sent as
    // typed, while text shown in messages is escaped.
    EXPECT_NE(body.find("name=\"description\"\r\n\r\na <b>day</b>\r\n"), std::string::npos);
    EXPECT_NE(body.find("filename=\"Qor_Story_3D_wanderkite.avi\"\r\nContent-Type: video/avi\r\n"), std::string::npos);
    EXPECT_EQ(offers.at(0).name, "QOR20261227060405_wanderkite.avi");
}

TEST_F(Sns, EveryReplyEndsThePostFreeingTheLockAndKeepingTheToken) {
    struct Case {
        const char* name;
        Response reply;
        std::string message;  // "" for success
    };
    // A reply that fails is shown to the player with its markup escaped, cut to 500 characters
    // (800 in, 500 out) and with the token replaced by ***. Status 200 is not enough for success,
    // as the HTML reply shows, but an error of null does not count as one. The star marks
    // connection failures, whose text is not fixed, so just the start and the closing sentence are
    // compared.
    const std::vector<Case> cases = {
        {"id", Response::text(200, R"({"id":"1","post_id":"2"})"), ""},
        {"error set", Response::text(400, R"({"error":{"message":"<bad>","code":190}})"),
         "Oops!\n{&quot;error&quot;:{&quot;message&quot;:&quot;&lt;bad&gt;&quot;,&quot;code&quot;:190}}\nPlease manually upload the file."},
        {"error null counts as none", Response::text(200, R"({"id":"1","error":null})"), ""},
        {"not JSON", Response::text(200, "<html>hi</html>"), "Oops!\n&lt;html&gt;hi&lt;/html&gt;\nPlease manually upload the file."},
        {"HTTP 500", Response::text(500, R"({"error":"down"})"),
         "Oops!\n{&quot;error&quot;:&quot;down&quot;}\nPlease manually upload the file."},
        {"echoed token", Response::text(400, R"({"error":"EAAB-token-xyz"})"),
         "Oops!\n{&quot;error&quot;:&quot;***&quot;}\nPlease manually upload the file."},
        {"long reply", Response::text(400, std::string(800, 'e')), "Oops!\n" + std::string(500, 'e') + "\nPlease manually upload the file."},
        {"reset", Response::misbehave(Behaviour::Reset), "*"},
        {"stall", Response::misbehave(Behaviour::Stall), "*"},
    };
    // The token is fetched once for all cases, so a failed post that lost it would also break
    // those after it.
    getToken();
    for (const Case& c : cases) {
        reply = c.reply;
        // Clearing the list ties the last message to the current case. The assertion after the
        // post keeps back() from being called on an empty list.
        messages.clear();
        post("image/jpeg");
        ASSERT_FALSE(messages.empty()) << c.name;
        if (c.message.empty()) {
            EXPECT_EQ(messages.back().html, "Success Posted!") << c.name;
        } else if (c.message == "*") {
            // A reverse search limited to position 0 is a test of how the text begins.
            EXPECT_EQ(messages.back().html.rfind("Oops!\n", 0), 0u) << c.name;
            EXPECT_NE(messages.back().html.find("\nPlease manually upload the file."), std::string::npos) << c.name;
            EXPECT_EQ(messages.back().ms, 5000) << c.name;
        } else {
            EXPECT_EQ(messages.back().html, c.message) << c.name;
            EXPECT_EQ(messages.back().ms, 5000) << c.name;
        }
        EXPECT_EQ(sns.postStatus(), "none") << c.name;
        EXPECT_TRUE(sns.hasAccessToken()) << c.name;
        EXPECT_EQ(tags.back(), " ") << c.name;
    }
}

TEST_F(Sns, ReadinessShowsTheMagentaButtonThenThePostButtonAndRegistersOnce) {
    // The status is set first, because the buttons stay hidden without it.
    sns.setPostStatus("image/jpeg");
    sns.showSNSBtn();
    EXPECT_TRUE(onDisplay(sns.postBtnMob()));
    EXPECT_FALSE(onDisplay(sns.postBtn()));
    EXPECT_EQ(sns.postBtnMob()->labelColor(), 0xC000C0u);
    EXPECT_EQ(sns.postBtnMob()->label(), "Post To Facebook");

    sns.postBtnMob()->performClick();
    // The button goes away on the click itself, before the queue has been pumped for the answer.
    EXPECT_FALSE(onDisplay(sns.postBtnMob()));
    ASSERT_TRUE(wk::test::pumpUntil(queue, [&] { return sns.hasAccessToken(); }));
    EXPECT_TRUE(onDisplay(sns.postBtn()));
    EXPECT_EQ(messages.back().ms, 10000);
    EXPECT_EQ(messages.back().html,
              "Your Facebook is ready for accept posting from now on.\nYou have to Click the Post Button again to finish posting:)");
    // The token never shows.
    for (const auto& m : messages) EXPECT_EQ(m.html.find(token), std::string::npos);

    // The button is off the display by now, but performClick still reaches its handler. This makes
    // a second token request.
    sns.postBtnMob()->performClick();
    wk::test::pumpFor(queue, 30);
    // A handler registered again by the second click would answer that click twice. The message
    // shown for 10000 would then appear three times instead of twice.
    EXPECT_EQ(sns.answerRegistrations(), 1);
    // One answer per click, not two.
    EXPECT_EQ(std::count_if(messages.begin(), messages.end(), [](const Message& m) { return m.ms == 10000; }), 2);
}

TEST_F(Sns, AFailWithoutATextOffersASecondChance) {
    getToken();
    token.clear();  // the stand-in now says FAIL
    // The retry button depends on the status, like the others.
    sns.setPostStatus("video/avi");
    messages.clear();
    sns.onClickPostBtnMob();
    ASSERT_TRUE(wk::test::pumpUntil(queue, [&] { return !messages.empty(); }));
    // A failure drops the token obtained earlier, so the player has to ask for it again.
    EXPECT_FALSE(sns.hasAccessToken());
    EXPECT_TRUE(onDisplay(sns.postBtnMob()));
    EXPECT_EQ(messages.back().ms, 5000);
    // Searches for the sentence because the extension may put a text of its own before it.
    EXPECT_NE(messages.back().html.find("Second Chance ~"), std::string::npos);

    messages.clear();
    // Without a text the sentence stands alone. With one, the text is escaped and put on a line
    // before it.
    sns.failForPostToFacebook(std::nullopt);
    EXPECT_EQ(messages.back().html, "Second Chance ~");
    sns.failForPostToFacebook(std::string("no <login>"));
    EXPECT_EQ(messages.back().html, "no &lt;login&gt;\nSecond Chance ~");
}

TEST_F(Sns, WithoutALockAnswersShowNoButtonAndAPostSendsNothing) {
    // No status has been set in this test. The token is still stored, but the button stays hidden.
    sns.readyForPostToFacebook("t1");
    EXPECT_TRUE(sns.hasAccessToken());
    EXPECT_FALSE(onDisplay(sns.postBtn()));
    EXPECT_FALSE(onDisplay(sns.postBtnMob()));
    sns.failForPostToFacebook(std::nullopt);
    EXPECT_FALSE(sns.hasAccessToken());
    EXPECT_FALSE(onDisplay(sns.postBtnMob()));
    // The token is present again, so the missing status is the one thing that holds back the post
    // below.
    sns.readyForPostToFacebook("t1");
    sns.doPostToFacebook();
    // Gives a request time to arrive before the zero counts are read. Neither the capture nor the
    // save offer may have happened either.
    wk::test::pumpFor(queue, 50);
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_EQ(fetchedBytes, 0);
    EXPECT_TRUE(offers.empty());
}

TEST_F(Sns, ThePostButtonSitsTopRightThreeButtonsWide) {
    // The layout is done by this call, so the positions are read after it.
    sns.notifyResize();
    EXPECT_DOUBLE_EQ(sns.postBtn()->buttonWidth(), 3 * sns.postBtn()->buttonHeight());
    EXPECT_DOUBLE_EQ(sns.postBtn()->y(), 4);
    // Both buttons share one place, as the second takes over from the first when the token
    // arrives.
    EXPECT_DOUBLE_EQ(sns.postBtnMob()->x(), sns.postBtn()->x());
    EXPECT_DOUBLE_EQ(sns.postBtnMob()->buttonWidth(), sns.postBtn()->buttonWidth());
}

// The desktop save panel: the browser on the export folder with the local name filled in.
TEST(FileSaveDialog, OkWritesThePlainNameAndCancelWritesNothing) {
    wktest::TemporaryFolder docs;
    wk::Group2D stage;
    std::vector<bool> shown;
    std::vector<std::string> notices;
    // The arguments after the folder are the parent for the browser, the sink for notices and the
    // report of opening and closing.
    FileSaveDialog dialog(
        wk::FsPath(docs.path()), [&] { return &stage; },
        [&](const std::string& h, int) { notices.push_back(h); }, [&](bool s) { shown.push_back(s); });
    const auto bytes = std::make_shared<wk::Bytes>(std::vector<std::uint8_t>{1, 2, 3});

    dialog.offer(bytes, "QOR20261227060405_wanderkite.jpeg");
    ASSERT_TRUE(dialog.bOpen());
    EXPECT_EQ(dialog.browser()->textInput.text(), "QOR20261227060405_wanderkite");
    EXPECT_EQ(shown, std::vector<bool>{true});
    dialog.browser()->pressOk();
    const auto file = std::filesystem::path(docs.path()) / "QOR20261227060405_wanderkite.jpeg";
    // The field showed the name without .jpeg, so finding this file proves that the extension is
    // added on saving.
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(wk::FsPath(file.string()).readBytes(), bytes->vector());
    EXPECT_FALSE(dialog.bOpen());
    EXPECT_EQ(shown, (std::vector<bool>{true, false}));

    // Two offers in a row come one after the other; Cancel writes nothing.
    dialog.offer(bytes, "QOR1_wanderkite.avi");
    // The dialog is still open with the first offer, so this one waits. Cancel below drops the
    // first and brings up the second at once.
    dialog.offer(bytes, "QOR2_wanderkite.avi");
    dialog.browser()->pressCancel();
    ASSERT_TRUE(dialog.bOpen());
    EXPECT_EQ(dialog.browser()->textInput.text(), "QOR2_wanderkite");
    // A typed name that is not plain writes nothing and says so.
    dialog.browser()->textInput.setText("../escape");
    dialog.browser()->pressOk();
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(docs.path()) / "QOR1_wanderkite.avi"));
    // If the typed path were followed, the file would land one level above the export folder,
    // under this name.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(docs.path()).parent_path() / "escape.avi"));
    // The refused name gives the single notice. Neither the successful save nor the cancel adds
    // one.
    EXPECT_EQ(notices.size(), 1u);
    // Counts the entries of the folder: the JPEG saved at the start is still the only one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(docs.path()), {}), 1);
}

}  // namespace
