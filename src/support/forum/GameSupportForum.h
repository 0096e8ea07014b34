#pragma once

#include "platform/bytes/AmfValue.h"
#include "platform/bytes/Bytes.h"
#include "platform/net/HttpTimeouts.h"
#include "support/forum/PostedStory.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wk {
class AsyncImageDecoder;
class HttpClient;
class Image;
class MainThreadQueue;
struct HttpError;
struct HttpReply;
}  // namespace wk

class GameSupport;
class GameStoryManager;

// The story forum client: the story query, posting the current story as one LZMA package with
// its description, and downloading a posted story into a new local story. Results go to the
// forum screen. Every reply and package comes from outside and is checked before it is used;
// a download writes only into its own new folder, and only once the whole package has been read.
class GameSupportForum {
public:
    using DecodeDone = std::function<void(std::unique_ptr<wk::Image> image, const std::string& error)>;
    // Decodes picture bytes later, never inside the call; the answer comes on the main thread.
    using PictureDecoder = std::function<void(std::vector<std::uint8_t> bytes, std::string name, DecodeDone done)>;

    static constexpr std::size_t kMaxPackageBytes = 10485760;
    static constexpr std::size_t kMaxTextReplyBytes = 1u << 20;

    // queue: where HTTP and decode completions arrive; the game's stage queue when null.
    explicit GameSupportForum(GameSupport* gameSupport, wk::MainThreadQueue* queue = nullptr);
    virtual ~GameSupportForum();

    GameSupportForum(const GameSupportForum&) = delete;
    GameSupportForum& operator=(const GameSupportForum&) = delete;

    virtual void requestQueryStory();
    virtual void requestPostStory(const std::string& storyDescription);
    virtual void requestDownloadStory(const std::string& url, const std::string& name, const std::string& desc,
                                      const std::string& createdAt);

    bool queryInFlight() const { return queryStoryURLLoader_ != nullptr; }
    bool postInFlight() const { return posting_; }
    bool downloadInFlight() const { return downloading_; }

    // Where results go; the game's forum screen when not set.
    void setStoryManager(GameStoryManager* screen) { storyManager_ = screen; }
    void setPictureDecoder(PictureDecoder decoder) { decoder_ = std::move(decoder); }
    void setTimeouts(wk::HttpTimeouts timeouts) { timeouts_ = timeouts; }
    // Hosts ("host" or "host:port") besides the forum's own that downloads may come from.
    void setDownloadHosts(std::vector<std::string> hosts) { downloadHosts_ = std::move(hosts); }

    // A server time "date T time . fraction Z" as "date time"; "" when it has no ".".
    static std::string createdAtText(const std::string& serverTime);
    // A name the story store may write: plain, and none of the registry files'.
    static bool isStoryFileName(const std::string& name);

protected:
    GameSupport* gameSupport_;

private:
    struct DownloadPackage {
        std::vector<std::string> amfPaths;
        std::vector<std::string> picturePaths;
        std::vector<wk::amf::Value> values;
        std::vector<std::vector<std::uint8_t>> pictures;
    };

    GameStoryManager* screen() const;
    wk::MainThreadQueue& queue() const;
    std::unique_ptr<wk::HttpClient> makeClient() const;
    std::string info(const char* key) const;
    bool isForumDownloadUrl(const std::string& url) const;
    void later(std::function<void()> task);

    void onQueryReply(const wk::HttpReply& reply);

    void packNextPicture();
    void onPictureDecoded(std::uint64_t generation, std::unique_ptr<wk::Image> image, const std::string& error);
    void finishPacking();
    void failPost(const std::string& text);
    void onUploadReply(const wk::HttpReply& reply);
    void onAssociateReply(const wk::HttpReply& reply);

    void onDownloadReply(const wk::HttpReply& reply);
    static std::optional<DownloadPackage> readPackage(wk::Bytes& content);
    bool storeLists(const DownloadPackage& package);
    void storeNextPicture();
    void onDownloadPictureDecoded(std::uint64_t generation, std::unique_ptr<wk::Image> image, const std::string& error);
    void failDownload(const std::string& text, bool removeFolder);
    void endDownload();

    GameStoryManager* storyManager_ = nullptr;
    wk::MainThreadQueue* queue_ = nullptr;
    PictureDecoder decoder_;
    std::unique_ptr<wk::AsyncImageDecoder> imageDecoder_;
    wk::HttpTimeouts timeouts_;
    std::vector<std::string> downloadHosts_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    std::unique_ptr<wk::HttpClient> queryStoryURLLoader_;

    bool posting_ = false;
    std::uint64_t postGeneration_ = 0;
    wk::Bytes uploadStoryContent_;
    std::string uploadStoryDescription_;
    std::vector<std::string> uploadStoryPicturePath_a_;
    int uploadStoryPictureLoadedIndex_ = -1;
    std::unique_ptr<wk::HttpClient> uploadStoryURLLoader_;
    std::unique_ptr<wk::HttpClient> associateStoryURLLoader_;

    bool downloading_ = false;
    std::uint64_t downloadGeneration_ = 0;
    std::string downloadStoryPath_;
    std::string downloadStoryDesc_;
    std::string downloadStoryCreatedAt_;
    wk::Bytes downloadStoryContent_;
    DownloadPackage downloadPackage_;
    int downloadStoryPictureLoadIndex_ = -1;
    std::unique_ptr<wk::HttpClient> downloadStoryURLLoader_;
};
