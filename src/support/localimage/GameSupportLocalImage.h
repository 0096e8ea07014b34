#pragma once

#include "platform/core/Signal.h"
#include "platform/files/AsyncFileRead.h"
#include "platform/files/FsPath.h"
#include "platform/image/PixelGeometry.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace wk {
class Group2D;
class Image;
class ImageDecodeService;
}  // namespace wk

class GameSupport;
class MobSimpleFileBrowser;
struct MobFileBrowserEvent;

// Picking a picture from the device for the custom material tool: the player chooses a JPEG,
// GIF or PNG file, which is decoded, scaled down to at most 1024 x 1024 pixels and handed to the
// current level's material manager. Each request ends in exactly one delivery, a picture or
// none (nothing when no level is current).
class GameSupportLocalImage {
public:
    static constexpr const char* IMAGE_DES = "Images: (*.jpeg, *.jpg, *.gif, *.png)";
    static constexpr const char* IMAGE_EXT = "*.jpeg; *.jpg; *.gif; *.png";

    explicit GameSupportLocalImage(GameSupport* gameSupport);
    virtual ~GameSupportLocalImage();

    GameSupportLocalImage(const GameSupportLocalImage&) = delete;
    GameSupportLocalImage& operator=(const GameSupportLocalImage&) = delete;

    virtual void requestLocalImage();

    // The folder the browse starts in; the general picker has none and raises PlatformError.
    virtual wk::FsPath getLocalImageBrowseFileReference();
    virtual int maxSupportPickImageBmdSize() const { return 1048576; }
    virtual int maxSupportPickImageBmdDimension() const { return 1024; }

    // The size a decoded picture of w x h is delivered at: both limits applied, each side whole
    // and at least 1 pixel.
    struct Size {
        int width = 0;
        int height = 0;
        bool operator==(const Size&) const = default;
    };
    Size deliveredSize(int width, int height) const;
    // The delivered copy of a decoded picture: scaled from the top-left corner without smoothing,
    // over opaque white, with alpha exactly when the picture has it.
    std::unique_ptr<wk::Image> limitedCopy(const wk::Image& picture);

    // Where the browser opens; the stage's root unless set (tests give their own).
    using BrowserParent = std::function<wk::Group2D*()>;
    void setBrowserParent(BrowserParent parent) { browserParent_ = std::move(parent); }
    // Made on the first request.
    MobSimpleFileBrowser* fileBrowser() const { return fileBrowser_.get(); }
    bool bPending() const { return pending_; }
    // Decodes on workers, answering on the main thread; made on the stage's queue when the game
    // is on the stage, else decoding happens at once. Not owned when set.
    void setImageDecodeService(wk::ImageDecodeService* service) { decodeService_ = service; }

protected:
    // Hands the result to the current level's material manager; with no level current the
    // picture is released.
    virtual void deliver(std::shared_ptr<wk::Image> bitmap);
    // Drops the pending browse.
    virtual void _fileReferenceClear();

    GameSupport* gameSupport_;

private:
    void onBrowsed(const MobFileBrowserEvent& e);
    void onLoaded(std::vector<std::uint8_t> bytes, const std::string& sourceName);
    void onDecoded(std::unique_ptr<wk::Image> picture);
    wk::ImageDecodeService* decodeService();
    void finish(std::shared_ptr<wk::Image> bitmap);

    BrowserParent browserParent_;
    std::unique_ptr<MobSimpleFileBrowser> fileBrowser_;
    wk::ScopedConnection browserAnswer_;
    std::unique_ptr<wk::AsyncFileRead> read_;
    std::unique_ptr<wk::ImageDecodeService> ownDecodeService_;
    wk::ImageDecodeService* decodeService_ = nullptr;
    std::uint64_t decodeTicket_ = 0;  // 0: no decode pending
    bool pending_ = false;
    wk::ImageMatrix scaleMatrix_;
};
