/*
 * Carries one post at a time from the button click to the outcome message. doPostToFacebook()
 * takes the message and bytes from the capture source for the current status, offers a local copy,
 * builds the multipart body and sends it; onReply() or onFailure() then finishes through
 * endPost(). postStatus_ selects photo or video and decides whether a token answer brings the
 * button back, while a non-null fbURLLoader_ marks a post in flight. Messages, tags, captures and
 * save offers go to an injected function when one is set, otherwise to the game's own objects.
 */
#include "support/sns/GameSupportSNS.h"

#include "game/GameInfoManager.h"
#include "game/GamePictureManager.h"
#include "game/GameVideoManager.h"
#include "gamepad/GamepadManager.h"
#include "game/MainGame.h"
#include "platform/bytes/Bytes.h"
#include "platform/core/Clock.h"
#include "platform/files/DocumentsFolder.h"
#include "platform/net/HttpClient.h"
#include "platform/settings/PlatformSettings.h"
#include "platform/stage/Stage.h"
#include "platform/text/Format.h"
#include "platform/text/Html.h"
#include "platform/ui/QORButton.h"
#include "support/core/GameSupport.h"
#include "support/sns/ByteArrayPost.h"
#include "support/sns/FileSaveDialog.h"
#include "utils/QORUtils.h"

#include <nlohmann/json.hpp>

namespace {

constexpr const char* kReady =
    "Your Facebook is ready for accept posting from now on.\nYou have to Click the Post Button again to finish posting:)";

// Not null, false, 0 or empty.
bool truthy(const nlohmann::json& j) {
    if (j.is_null()) return false;
    if (j.is_boolean()) return j.get<bool>();
    if (j.is_number()) return j.get<double>() != 0.0;
    if (j.is_string()) return !j.get_ref<const std::string&>().empty();
    // Arrays and objects count as true even when they have no elements, so a reply of {} passes.
    return true;
}

// At most max bytes, not cutting a character in two.
std::string cut(const std::string& text, std::size_t max) {
    if (text.size() <= max) return text;
    // Bytes of the form 10xxxxxx continue a character, so n steps back to where that character
    // starts. With max 500 and a two-byte character at 499 and 500, n becomes 499 and the
    // character is left out whole.
    std::size_t n = max;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return text.substr(0, n);
}

}  // namespace

GameSupportSNS::GameSupportSNS(GameSupport* gameSupport, wk::MainThreadQueue* queue)
    : gameSupport_(gameSupport), postBtn_(std::make_unique<wk::QORButton>("Post To Facebook")), queue_(queue) {
    timeouts_ = wk::HttpTimeouts::fromSettings(wk::PlatformSettings::instance());
    postBtn_->clicked.connect([this] { onClickPostBtn(); });
}

GameSupportSNS::~GameSupportSNS() = default;

wk::MainThreadQueue& GameSupportSNS::queue() const {
    // Without a queue of its own this needs a game with a stage by the time a post is sent.
    return queue_ ? *queue_ : gameSupport_->game()->stage().mainQueue();
}

// The text is taken as markup, so callers escape whatever comes from outside before passing it in.
void GameSupportSNS::showMessage(const std::string& html, int ms) const {
    if (messageSink_) {
        messageSink_(html, ms);
    } else if (GameInfoManager* info = gameSupport_->game()->gameInfoManager()) {
        info->setRenderDialog(html, ms);
    }
}

void GameSupportSNS::setTag(const std::string& text) const {
    if (tagSink_) {
        tagSink_(text);
    } else if (GameInfoManager* info = gameSupport_->game()->gameInfoManager()) {
        info->setTag(text);
    }
}

std::string GameSupportSNS::localStamp() { return wk::Format::localDate(wk::Clock::now(), "yyyyMMddhhmmss"); }

void GameSupportSNS::setCaptureSource(const std::string& postStatus, CaptureSource source) {
    // Any status other than these two leaves both sources as they were.
    if (postStatus == POST_STATUS_PICTURE) pictureSource_ = std::move(source);
    if (postStatus == POST_STATUS_VIDEO) videoSource_ = std::move(source);
}

GameSupportSNS::CaptureSource GameSupportSNS::captureSource(const std::string& status) const {
    // Everything that is not a picture is treated as a video here; doPostToFacebook() has already
    // turned other statuses away.
    const bool picture = status == POST_STATUS_PICTURE;
    if (picture && pictureSource_) return *pictureSource_;
    if (!picture && videoSource_) return *videoSource_;
    MainGame* game = gameSupport_->game();
    if (picture) {
        // A null screen is allowed: the functions then give an empty message and no bytes, which
        // ends as "Nothing to post."
        GamePictureManager* screen = game->gamePictureManager();
        return {[screen] { return screen ? screen->fetchMessage() : std::string(); },
                [screen] { return screen ? screen->fetchBytes() : nullptr; }};
    }
    GameVideoManager* screen = game->gameVideoManager();
    return {[screen] { return screen ? screen->fetchMessage() : std::string(); },
            [screen] { return screen ? screen->fetchBytes() : nullptr; }};
}

void GameSupportSNS::onClickPostBtn() {
    hideSNSBtn();
    doPostToFacebook();
}

void GameSupportSNS::notifyResize() {
    const double size = QORUtils::getBtnSize();
    postBtn_->setSize(3 * size, size);
    MainGame* game = gameSupport_->game();
    const double stageWidth = game && game->bOnStage() ? game->stage().width() : 0;
    // With a button size of 40 on a stage 800 wide, the button is 120 wide and sits at x = 676,
    // leaving a margin of 4 on the right. Off the stage the width counts as 0, so this must be
    // called again once there is a stage.
    postBtn_->setPosition(stageWidth - 4 - 3 * size, 4);
}

void GameSupportSNS::readyForPostToFacebook(const std::string& accessToken) {
    // Stored before the button is shown, because an override of showSNSBtn() may choose the button
    // by hasAccessToken().
    fbAccessToken_ = accessToken;
    showMessage(kReady, 10000);
    // A late answer, after the capture screen went, shows no button.
    if (postStatus_ != POST_STATUS_NONE) showSNSBtn();
}

void GameSupportSNS::failForPostToFacebook(const std::optional<std::string>& information) {
    const std::string info = information.value_or("");
    // Cut before escaping, so the limit counts the original bytes and an entity such as &amp; is
    // not split.
    showMessage(info.empty() ? std::string("Second Chance ~") : wk::escapeHtml(cut(info, kMaxShownReply)) + "\nSecond Chance ~",
                5000);
    // Dropped before showSNSBtn(), so that the player is led to ask for a token again rather than
    // to post with the old one.
    fbAccessToken_.reset();
    if (postStatus_ != POST_STATUS_NONE) showSNSBtn();
}

void GameSupportSNS::offerLocalCopy(std::shared_ptr<const wk::Bytes> bytes, const std::string& fileName) {
    if (saveOffer_) {
        saveOffer_(std::move(bytes), fileName);
        return;
    }
    // Made once and kept, so that later offers join the same queue. The export folder is read only
    // at this point; a later change of the setting has no effect on the dialog.
    if (!saveDialog_) {
        const std::string exportDir = wk::PlatformSettings::instance().getString("exportdir");
        MainGame* game = gameSupport_->game();
        // The callbacks look up the stage and the pad each time they run, since a queued offer may
        // be shown long after it was made.
        saveDialog_ = std::make_unique<FileSaveDialog>(
            exportDir.empty() ? wk::DocumentsFolder::root() : wk::FsPath(exportDir),
            [game]() -> wk::Group2D* { return game && game->bOnStage() ? &game->stage().root() : nullptr; },
            [this](const std::string& html, int ms) { showMessage(html, ms); },
            [game](bool shown) {
                if (GamepadManager* pad = game ? game->gamepadManager() : nullptr) {
                    if (shown) pad->requestStopPadInput();
                    else pad->requestStartPadInput();
                }
            });
    }
    saveDialog_->offer(std::move(bytes), fileName);
}

void GameSupportSNS::doPostToFacebook() {
    // Without a capture screen holding the lock there is nothing to post.
    if (postStatus_ != POST_STATUS_PICTURE && postStatus_ != POST_STATUS_VIDEO) return;
    // Checked before the capture is touched: fetching the bytes closes the capture screen, so a
    // repeated call must not get that far.
    if (fbURLLoader_) return;
    setTag("Posting...");
    const std::string stamp = localStamp();
    const bool picture = postStatus_ == POST_STATUS_PICTURE;
    const std::string unique = gameSupport_->game()->uniqueName();
    const std::string ext = picture ? ".jpeg" : ".avi";
    const CaptureSource source = captureSource(postStatus_);
    // The message is fetched before the bytes, because fetching the bytes closes the screen that
    // holds it.
    const std::string message = source.fetchMessage ? source.fetchMessage() : std::string();
    const std::shared_ptr<wk::Bytes> bytes = source.fetchBytes ? source.fetchBytes() : nullptr;
    if (!bytes) {
        // Goes through the normal failure path, so the "Posting..." tag is cleared and the status
        // lock released.
        onFailure("Nothing to post.");
        return;
    }
    // Offered before the upload starts, so the player can keep the file however the post ends. The
    // dialog shares ownership of the bytes and may outlast this call.
    offerLocalCopy(bytes, "QOR" + stamp + "_" + unique + ext);

    ByteArrayPost post;
    post.writePostData("access_token", fbAccessToken_.value_or(""));
    post.writePostData(picture ? "caption" : "description", message);
    // The status strings are media types, so postStatus_ also serves as the Content-Type of the
    // file part.
    post.writeFileData("source", "Qor_Story_3D_" + unique + ext, *bytes, postStatus_);
    post.close();

    const auto& info = gameSupport_->game()->applicationInfo();
    const auto endpoint = info.find(picture ? "facebookapiurlpostphoto" : "facebookapiurlpostvideo");
    wk::HttpRequest request;
    // With no endpoint entry the URL stays empty, which avoids reading through end().
    request.url = endpoint == info.end() ? std::string() : endpoint->second;
    request.method = wk::HttpMethod::Post;
    // Taken from post itself, as its boundary can be changed and the header must name the one used
    // in the body. The delimiter lines in the body carry two more dashes in front.
    request.contentType = std::string("multipart/form-data; boundary=") + post.boundary;
    request.body = post.getPostData().vector();
    request.maxReplyBytes = kMaxReplyBytes;
    fbURLLoader_ = std::make_unique<wk::HttpClient>(queue(), timeouts_);
    // The handlers are connected before send(), so no signal can come too early to be heard.
    fbURLLoader_->progress.connect(
        [this](const wk::HttpProgress& p) { setTag("Posting... " + std::to_string(p.uploadPercent()) + "%"); });
    fbURLLoader_->completed.connect([this](const wk::HttpReply& r) { onReply(r); });
    fbURLLoader_->ioError.connect([this](const wk::HttpError& e) { onFailure(e.message); });
    fbURLLoader_->securityError.connect([this](const wk::HttpError& e) { onFailure(e.message); });
    fbURLLoader_->send(std::move(request));
}

void GameSupportSNS::endPost() {
    // This can run inside one of the client's own signals, where destroying the client at once
    // would pull it away from under the running call.
    wk::HttpClient::dropLater(fbURLLoader_);
    setTag(" ");
    // Frees the lock for the next capture, and a token answer arriving from now on shows no
    // button.
    postStatus_ = POST_STATUS_NONE;
}

void GameSupportSNS::onReply(const wk::HttpReply& reply) {
    const std::string text = reply.text();
    // With exceptions turned off, text that is not JSON gives a discarded value and is handled as
    // a failure.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    bool ok = !j.is_discarded() && truthy(j);
    if (ok && j.is_object()) {
        // An error member fails the post only when it holds something: {"id":"1"} and
        // {"error":null} succeed, {"error":{"code":1}} does not. A bare false fails the earlier
        // test.
        const auto error = j.find("error");
        ok = error == j.end() || !truthy(*error);
    }
    if (!ok) {
        onFailure(text);
        return;
    }
    endPost();
    showMessage("Success Posted!", 3000);
}

void GameSupportSNS::onFailure(const std::string& text) {
    std::string shown = cut(text, kMaxShownReply);
    // A reply could echo what it was sent; the token never reaches the screen.
    if (fbAccessToken_ && !fbAccessToken_->empty()) {
        for (std::size_t at; (at = shown.find(*fbAccessToken_)) != std::string::npos;)
            shown.replace(at, fbAccessToken_->size(), "***");
    }
    // Ends the post before the message goes out, so whoever receives it finds the status already
    // back at none.
    endPost();
    showMessage("Oops!\n" + wk::escapeHtml(shown) + "\nPlease manually upload the file.", 5000);
}
