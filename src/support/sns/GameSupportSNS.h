#pragma once

#include "platform/net/HttpTimeouts.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace wk {
class Bytes;
class HttpClient;
class MainThreadQueue;
class QORButton;
struct HttpError;
struct HttpReply;
}  // namespace wk

class FileSaveDialog;
class GameSupport;

// Posting a photo or a video to Facebook: the post status lock the capture screens share, the
// "Post To Facebook" button, the access token (held for the run only, never stored or shown),
// and the upload: the local copy offered through the save dialog, one multipart POST, then a
// message about the outcome.
class GameSupportSNS {
public:
    static constexpr const char* POST_STATUS_NONE = "none";
    static constexpr const char* POST_STATUS_PICTURE = "image/jpeg";
    static constexpr const char* POST_STATUS_VIDEO = "video/avi";
    static constexpr std::size_t kMaxReplyBytes = 1u << 20;
    static constexpr std::size_t kMaxShownReply = 500;

    // What the capture screen in use hands over: its message and its bytes (which closes it).
    struct CaptureSource {
        std::function<std::string()> fetchMessage;
        std::function<std::shared_ptr<wk::Bytes>()> fetchBytes;
    };
    using SaveOffer = std::function<void(std::shared_ptr<const wk::Bytes> bytes, const std::string& fileName)>;
    using MessageSink = std::function<void(const std::string& html, int ms)>;
    using TagSink = std::function<void(const std::string& text)>;

    // queue: where HTTP completions arrive; the game's stage queue when null.
    explicit GameSupportSNS(GameSupport* gameSupport, wk::MainThreadQueue* queue = nullptr);
    virtual ~GameSupportSNS();

    GameSupportSNS(const GameSupportSNS&) = delete;
    GameSupportSNS& operator=(const GameSupportSNS&) = delete;

    wk::QORButton* postBtn() const { return postBtn_.get(); }
    const std::string& postStatus() const { return postStatus_; }
    void setPostStatus(std::string status) { postStatus_ = std::move(status); }

    virtual void onClickPostBtn();
    virtual void notifyResize();
    virtual void showSNSBtn() {}
    virtual void hideSNSBtn() {}
    virtual void readyForPostToFacebook(const std::string& accessToken);
    virtual void failForPostToFacebook(const std::optional<std::string>& information);
    virtual void doPostToFacebook();

    bool hasAccessToken() const { return fbAccessToken_.has_value(); }
    bool postInFlight() const { return fbURLLoader_ != nullptr; }

    // Seams; each defaults to the game's own service.
    void setCaptureSource(const std::string& postStatus, CaptureSource source);
    void setSaveOffer(SaveOffer offer) { saveOffer_ = std::move(offer); }
    void setMessageSink(MessageSink sink) { messageSink_ = std::move(sink); }
    void setTagSink(TagSink sink) { tagSink_ = std::move(sink); }
    void setTimeouts(wk::HttpTimeouts timeouts) { timeouts_ = timeouts; }
    FileSaveDialog* fileSaveDialog() const { return saveDialog_.get(); }

protected:
    void showMessage(const std::string& html, int ms) const;
    void setTag(const std::string& text) const;
    // The wall-clock date and time the local copy is named by, as 14 digits.
    static std::string localStamp();

    GameSupport* gameSupport_;
    std::unique_ptr<wk::QORButton> postBtn_;
    std::optional<std::string> fbAccessToken_;
    std::string postStatus_ = POST_STATUS_NONE;
    std::unique_ptr<wk::HttpClient> fbURLLoader_;

private:
    CaptureSource captureSource(const std::string& status) const;
    void offerLocalCopy(std::shared_ptr<const wk::Bytes> bytes, const std::string& fileName);
    void onReply(const wk::HttpReply& reply);
    void onFailure(const std::string& text);
    void endPost();
    wk::MainThreadQueue& queue() const;

    wk::MainThreadQueue* queue_;
    wk::HttpTimeouts timeouts_;
    std::optional<CaptureSource> pictureSource_;
    std::optional<CaptureSource> videoSource_;
    SaveOffer saveOffer_;
    MessageSink messageSink_;
    TagSink tagSink_;
    std::unique_ptr<FileSaveDialog> saveDialog_;
};
