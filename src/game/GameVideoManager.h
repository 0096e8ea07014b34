#pragma once

#include "platform/core/Signal.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wk {
class Bytes;
class Image;
class ImageDecodeService;
class QORButton;
class Shape2D;
class TextBlock;
class TextInputControl;
}  // namespace wk

class AVIEncoder;
class AVIPlayer;
class GameLevel;
class MainGame;
class qorcore;

// The video screen: records the level's 3D view, in clips, into a 480 x 360 Motion-JPEG AVI
// while the game goes on; then a post screen with a looping preview and a message input.
// Holds the post status at "video/avi" from opening until cancel, close or the end of a post.
class GameVideoManager {
public:
    static constexpr std::uint32_t AVI_WIDTH = 480;
    static constexpr std::uint32_t AVI_HEIGHT = 360;
    static constexpr std::uint32_t AVI_WIDTH_DELTA = 32;
    static constexpr std::uint32_t AVI_HEIGHT_DELTA = 24;
    static constexpr std::uint32_t AVI_DW_RATE = 25;
    static constexpr std::uint32_t AVI_DW_SCALE = 2;
    static constexpr std::uint32_t AVI_QUALITY = 80;
    static constexpr std::uint32_t AVI_MAX_FRAME_COUNT = 3750;
    static constexpr std::uint32_t AVI_MIN_FRAME_COUNT = 25;

    explicit GameVideoManager(MainGame* game);
    virtual ~GameVideoManager();

    GameVideoManager(const GameVideoManager&) = delete;
    GameVideoManager& operator=(const GameVideoManager&) = delete;

    MainGame* game() const { return game_; }

    // Opens the recorder (refused with a message while the post status is taken).
    void recordScreen(const qorcore&);
    virtual void notifyResize();
    virtual void notifyLevelSwitchStart() {}
    virtual void notifyLevelSwitchEnd();
    // Called each render after the 3D view is drawn.
    virtual void notifyLevelRender();

    // Reads and encodes a frame whose copy an earlier render started; the application calls it
    // before a level's view goes.
    void finishPendingCopy();

    std::string fetchMessage() const;
    // The finished file; closes the post screen and keeps the post status.
    std::shared_ptr<wk::Bytes> fetchBytes();

    // The buttons' actions, as their clicks run them.
    void onRecordBtnClick();
    void onRecordDeleteBtnClick();
    void onRecordZoomBtnClick();
    void onRecordCancelBtnClick();
    void onRecordOKBtnClick();
    void onPostCloseBtnClick();

    // "mm:ss.mmm" of a frame count at 80 ms a frame.
    static std::string formatDuration(std::uint64_t frames);
    // The status text's HTML.
    std::string statusHtml() const;

    bool bRecorderShown() const;
    bool bPostShown() const;
    bool bRecording() const { return bRecording_; }
    bool bFramePending() const { return bFramePending_; }
    std::uint32_t videoFrameCount() const { return videoFrameCount_; }
    const std::vector<std::uint32_t>& clipFrameCount_a() const { return clipFrameCount_a_; }
    AVIEncoder* aviEncoder() const { return aviEncoder_.get(); }
    wk::Image* captureScreenBitmapData() const { return captureScreenBitmapData_.get(); }
    std::uint32_t lastLevelX() const { return lastLevelX_; }
    std::uint32_t lastLevelY() const { return lastLevelY_; }
    std::uint32_t lastLevelWidth() const { return lastLevelWidth_; }
    std::uint32_t lastLevelHeight() const { return lastLevelHeight_; }

    wk::TextBlock* recordTF() const { return recordTF_.get(); }
    wk::QORButton* recordBtn() const { return recordBtn_.get(); }
    wk::QORButton* recordDeleteBtn() const { return recordDeleteBtn_.get(); }
    wk::QORButton* recordZoomBtn() const { return recordZoomBtn_.get(); }
    wk::QORButton* recordCancelBtn() const { return recordCancelBtn_.get(); }
    wk::QORButton* recordOKBtn() const { return recordOKBtn_.get(); }
    wk::Shape2D* postSprite() const { return postSprite_.get(); }
    wk::QORButton* postCloseBtn() const { return postCloseBtn_.get(); }
    wk::TextInputControl* postMessagePTI() const { return postMessagePTI_.get(); }
    AVIPlayer* postAVIPlayer() const { return postAVIPlayer_.get(); }

    // The decoder the preview uses; tests put one in that answers when they say.
    void setImageDecodeService(wk::ImageDecodeService* service) { decodeService_ = service; }

protected:
    MainGame* game_;

private:
    void zoomStep();
    void placeLevelView(std::uint32_t w, std::uint32_t h);
    void newSnapshotBitmap(std::uint32_t w, std::uint32_t h);
    void queueSnapshot();
    void releaseSnapshotBitmap();
    void dropPendingCopy();
    void updateStatusAndButtons();
    void layout();
    void removeRecorder();
    void closePost(bool bByClick);
    void resetLevelView();
    wk::ImageDecodeService& decodeService();

    std::unique_ptr<AVIEncoder> aviEncoder_;
    std::unique_ptr<wk::Image> captureScreenBitmapData_;
    bool bRecording_ = false;
    // A counted frame whose copy still waits in the view's pack buffer.
    bool bFramePending_ = false;
    GameLevel* snapshotLevel_ = nullptr;
    std::uint32_t videoFrameCount_ = 0;
    std::vector<std::uint32_t> clipFrameCount_a_;
    std::uint32_t lastLevelX_ = 0;
    std::uint32_t lastLevelY_ = 0;
    std::uint32_t lastLevelWidth_ = 0;
    std::uint32_t lastLevelHeight_ = 0;

    std::unique_ptr<wk::TextBlock> recordTF_;
    std::unique_ptr<wk::QORButton> recordBtn_;
    std::unique_ptr<wk::QORButton> recordDeleteBtn_;
    std::unique_ptr<wk::QORButton> recordZoomBtn_;
    std::unique_ptr<wk::QORButton> recordCancelBtn_;
    std::unique_ptr<wk::QORButton> recordOKBtn_;
    std::unique_ptr<wk::Shape2D> postSprite_;
    std::unique_ptr<wk::QORButton> postCloseBtn_;
    std::unique_ptr<wk::TextInputControl> postMessagePTI_;
    // Before the player, which cancels its decodes when it goes.
    std::unique_ptr<wk::ImageDecodeService> ownDecodeService_;
    wk::ImageDecodeService* decodeService_ = nullptr;
    std::unique_ptr<AVIPlayer> postAVIPlayer_;
    std::vector<wk::ScopedConnection> connections_;
};
