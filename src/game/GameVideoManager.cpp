/*
 * Records the running level as an AVI in clips, then shows the result in a player with a message
 * field so that it can be posted. Control runs from recordScreen to the record, delete and zoom
 * buttons, then to OK, which swaps the recorder for the post view, or to cancel. While recording,
 * notifyLevelRender turns every second render into a frame in three stages: a snapshot is queued,
 * counted once drawn, and encoded at the next call. The frame total, the clip counts and the
 * encoder's frames must stay in step, so a counted frame is encoded before anything deletes
 * frames, finishes the file or replaces the bitmap.
 */
#include "game/GameVideoManager.h"

#include "avic/AVIEncoder.h"
#include "avic/AVIPlayer.h"
#include "game/GameInfoManager.h"
#include "game/GameLevel.h"
#include "game/MainGame.h"
#include "game/Qorcore.h"
#include "gamepad/GamepadManager.h"
#include "platform/bytes/Bytes.h"
#include "platform/display/Shape2D.h"
#include "platform/display/TextBlock.h"
#include "platform/image/Image.h"
#include "platform/imagedecode/AsyncImageDecoder.h"
#include "platform/stage/Stage.h"
#include "platform/ui/QORButton.h"
#include "platform/ui/TextInputControl.h"
#include "support/core/GameSupport.h"
#include "utils/QORUtils.h"

#include <cmath>

namespace {
constexpr const char* kBusy = "Now busy of posting,please wait...";
constexpr const char* kTooShort = "Please record at least 2 seconds!";
constexpr int kTooShortTime = 5000;
constexpr std::uint32_t kStatusBackground = 0x707070;
constexpr double kStatusAlpha = 0.75;
// Playing time of one recorded frame; 25 frames show as 2000 ms.
constexpr std::uint64_t kFrameMs = 80;
}  // namespace

// Only builds and wires the controls. None joins the game until recordScreen or the OK button adds
// it.
GameVideoManager::GameVideoManager(MainGame* game)
    : game_(game),
      recordTF_(std::make_unique<wk::TextBlock>()),
      recordBtn_(std::make_unique<wk::QORButton>("rec.")),
      recordDeleteBtn_(std::make_unique<wk::QORButton>("del.")),
      recordZoomBtn_(std::make_unique<wk::QORButton>("zoom")),
      recordCancelBtn_(std::make_unique<wk::QORButton>("'")),
      recordOKBtn_(std::make_unique<wk::QORButton>("*")),
      postSprite_(std::make_unique<wk::Shape2D>()),
      postCloseBtn_(std::make_unique<wk::QORButton>("'")),
      postMessagePTI_(std::make_unique<wk::TextInputControl>()) {
    recordTF_->setDefaultTextFormat(QORUtils::getTextFormatS());
    recordTF_->setAutoSize(wk::AutoSize::Right);
    recordTF_->setMultiline(true);
    recordTF_->setBackground(true);
    recordTF_->setBackgroundColor(kStatusBackground);
    recordTF_->setAlpha(kStatusAlpha);
    recordTF_->setSelectable(false);
    recordTF_->setMouseEnabled(false);
    postMessagePTI_->setPlaceholder("Say something about this video...");
    postMessagePTI_->setTextFormat(QORUtils::getTextFormatM());

    connections_.emplace_back(recordBtn_->clicked.connect([this] { onRecordBtnClick(); }));
    connections_.emplace_back(recordDeleteBtn_->clicked.connect([this] { onRecordDeleteBtnClick(); }));
    connections_.emplace_back(recordZoomBtn_->clicked.connect([this] { onRecordZoomBtnClick(); }));
    connections_.emplace_back(recordCancelBtn_->clicked.connect([this] { onRecordCancelBtnClick(); }));
    connections_.emplace_back(recordOKBtn_->clicked.connect([this] { onRecordOKBtnClick(); }));
    connections_.emplace_back(postCloseBtn_->clicked.connect([this] { onPostCloseBtnClick(); }));
}

// The controls leave the game first, because the game must not keep nodes that are destroyed with
// this object. So the game has to outlive this manager.
GameVideoManager::~GameVideoManager() {
    for (wk::Node2D* n : std::initializer_list<wk::Node2D*>{
             recordTF_.get(), recordBtn_.get(), recordDeleteBtn_.get(), recordZoomBtn_.get(), recordCancelBtn_.get(),
             recordOKBtn_.get(), postSprite_.get(), postCloseBtn_.get(), postMessagePTI_.get(), postAVIPlayer_.get()}) {
        if (n && game_->contains(*n)) game_->removeChild(*n);
    }
    // The player was built on decodeService(), so it goes here, before the members and with them
    // the decoder this object may own.
    postAVIPlayer_.reset();
    // The levels have gone before the application's managers: nothing is queued any more.
    captureScreenBitmapData_.reset();
}

// Being a child of the game is the state itself: no separate flag says whether the recorder or the
// post view is open.
bool GameVideoManager::bRecorderShown() const { return game_->contains(*recordBtn_); }
bool GameVideoManager::bPostShown() const { return game_->contains(*postCloseBtn_); }

// A decoder that was set from outside wins. Otherwise one is made on first use, on the stage's
// main queue, and kept for later recordings.
wk::ImageDecodeService& GameVideoManager::decodeService() {
    if (decodeService_) return *decodeService_;
    if (!ownDecodeService_) ownDecodeService_ = std::make_unique<wk::AsyncImageDecoder>(game_->stage().mainQueue());
    return *ownDecodeService_;
}

std::string GameVideoManager::formatDuration(std::uint64_t frames) { return AVIPlayer::formatTime(frames * kFrameMs); }

std::string GameVideoManager::statusHtml() const {
    std::string s = bRecording_ ? "<font color='#ff0000'>" : "<font color='#ffffff'>";
    s += "REC</font>";
    s += "\n<li><font color='#ffc0c0'>Video Duration:" + formatDuration(videoFrameCount_) + "</font></li>";
    // The clip time is that of the newest clip, which is also the one the delete button removes;
    // with no clips it is that of 0 frames.
    s += "\n<li><font color='#00c0c0'>Clip* Duration:" +
         formatDuration(clipFrameCount_a_.empty() ? 0 : clipFrameCount_a_.back()) + "</font></li>";
    s += "\n<li><font color='#ffffc0'>Clip* Sequence:" + std::to_string(clipFrameCount_a_.size()) + "</font></li>";
    return s;
}

void GameVideoManager::recordScreen(const qorcore&) {
    GameSupport* support = game_->gameSupport();
    if (!support || !game_->bOnStage() || bRecorderShown() || bPostShown()) return;
    // The post status works as a lock shared with other posting: only "none" lets the recorder
    // open. It becomes "video/avi" here and returns to "none" on cancel or when the post view is
    // closed by click.
    if (support->getSNSPostStatus() != "none") {
        game_->gameInfoManager()->setRenderDialog(kBusy);
        return;
    }
    support->setSNSPostStatus("video/avi");
    aviEncoder_ = std::make_unique<AVIEncoder>(AVI_WIDTH, AVI_HEIGHT, AVI_DW_SCALE, AVI_DW_RATE, AVI_QUALITY);
    bRecording_ = false;
    videoFrameCount_ = 0;
    clipFrameCount_a_.clear();

    for (wk::Node2D* n : std::initializer_list<wk::Node2D*>{recordTF_.get(), recordBtn_.get(), recordDeleteBtn_.get(),
                                                           recordZoomBtn_.get(), recordCancelBtn_.get(),
                                                           recordOKBtn_.get()})
        game_->addChild(*n);
    // The text is set before the layout, since layout places the field by its width.
    updateStatusAndButtons();
    layout();
    zoomStep();
}

// Makes the level view one step smaller, or as large as the stage allows when no step applies. The
// width and height taken off are themselves 4:3, so the shape holds: 1280x960, if wider than
// AVI_WIDTH, becomes 1024x768, and that in turn 896x672.
void GameVideoManager::zoomStep() {
    GameLevel* level = game_->currentGameLevel();
    if (!level) return;
    const auto w0 = static_cast<std::uint32_t>(std::lround(level->viewWidth()));
    const auto h0 = static_cast<std::uint32_t>(std::lround(level->viewHeight()));
    std::uint32_t w = 0;
    std::uint32_t h = 0;
    bool refit = true;
    // Only an exact 4:3 view wider than AVI_WIDTH can step down. Any other view, including one
    // that has reached the smallest size, goes back to the full fit, so repeated clicks cycle
    // through the sizes.
    if (w0 % 4 == 0 && h0 % 3 == 0 && h0 == w0 * 3 / 4 && w0 > AVI_WIDTH) {
        refit = false;
        if (w0 > 1024) {
            w = w0 - 256;
            h = h0 - 192;
        } else if (w0 > 512) {
            w = w0 - 128;
            h = h0 - 96;
        } else {
            w = w0 - AVI_WIDTH_DELTA;
            h = h0 - AVI_HEIGHT_DELTA;
        }
    }
    if (refit) {
        const auto sw = static_cast<std::uint32_t>(game_->stage().width());
        const auto sh = static_cast<std::uint32_t>(game_->stage().height());
        // The shorter side decides, rounded down so that the 4:3 division is exact. A 1920x1080
        // stage gives 1440x1080; an 802x700 stage gives 800x600.
        if (sw * 0.75 > sh) {
            h = sh - sh % 3;
            w = h / 3 * 4;
        } else {
            w = sw - sw % 4;
            h = w / 4 * 3;
        }
    }
    placeLevelView(w, h);
    // The bitmap must have the view's size, so each zoom step replaces it.
    newSnapshotBitmap(w, h);
}

void GameVideoManager::placeLevelView(std::uint32_t w, std::uint32_t h) {
    GameLevel* level = game_->currentGameLevel();
    if (!level) return;
    const double x = (game_->stage().width() - static_cast<double>(w)) / 2;
    const double y = (game_->stage().height() - static_cast<double>(h)) / 2;
    level->setViewSize(w, h);
    level->setX(x);
    level->setY(y);
    lastLevelWidth_ = w;
    lastLevelHeight_ = h;
    // The stored position is in whole, unsigned pixels: 240.5 is kept as 240. A view wider than
    // the stage has a negative x, which is raised to 0 before the cast because a negative value
    // can't be converted to unsigned.
    lastLevelX_ = static_cast<std::uint32_t>(std::max(0.0, std::trunc(x)));
    lastLevelY_ = static_cast<std::uint32_t>(std::max(0.0, std::trunc(y)));
}

void GameVideoManager::newSnapshotBitmap(std::uint32_t w, std::uint32_t h) {
    // The frame already counted goes into the file before its bitmap does.
    finishPendingCopy();
    releaseSnapshotBitmap();
    if (w == 0 || h == 0) return;
    captureScreenBitmapData_ = std::make_unique<wk::Image>(static_cast<int>(w), static_cast<int>(h), false, 0xFF000000u);
    // Releasing the old bitmap also cancelled any queued snapshot, so a running recording asks for
    // a new one.
    if (bRecording_) queueSnapshot();
}

// Asks the level's renderer to copy a coming drawing and remembers which level was asked, for the
// check in finishPendingCopy.
void GameVideoManager::queueSnapshot() {
    GameLevel* level = game_->currentGameLevel();
    if (!level || !captureScreenBitmapData_) return;
    level->renderer().queuePackedSnapshot();
    snapshotLevel_ = level;
}

void GameVideoManager::finishPendingCopy() {
    if (!bFramePending_) return;
    // Cleared before the checks, so one counted frame is handled at most once whatever happens
    // below.
    bFramePending_ = false;
    GameLevel* level = snapshotLevel_;
    // The remembered level is compared with the current one before it is used, as a level switch
    // may have come in between.
    if (!level || level != game_->currentGameLevel() || !aviEncoder_ || !captureScreenBitmapData_) return;
    if (level->renderer().packedSnapshot().read(*captureScreenBitmapData_))
        aviEncoder_->addFrame(*captureScreenBitmapData_);
}

// Discards the counted frame and cancels a queued snapshot, without lowering the frame counts.
// Callers therefore either reset the counts or have called finishPendingCopy before.
void GameVideoManager::dropPendingCopy() {
    bFramePending_ = false;
    if (GameLevel* level = game_->currentGameLevel()) level->renderer().cancelPackedSnapshot();
}

void GameVideoManager::releaseSnapshotBitmap() {
    if (!captureScreenBitmapData_) return;
    // No drawing may fill a released bitmap.
    dropPendingCopy();
    captureScreenBitmapData_.reset();
}

void GameVideoManager::updateStatusAndButtons() {
    if (bRecording_) {
        recordDeleteBtn_->setVisible(false);
        recordBtn_->setLabel("rec;");
    } else {
        recordDeleteBtn_->setVisible(!clipFrameCount_a_.empty());
        recordBtn_->setLabel("rec.");
    }
    recordTF_->setHtmlText(statusHtml());
    // One frame is enough to show OK; the minimum length is checked when it is clicked.
    recordOKBtn_->setVisible(videoFrameCount_ != 0);
    // Done after the new text is set, as the width may have changed and the field must stay 4
    // pixels from the right edge.
    if (game_->bOnStage()) recordTF_->setX(game_->stage().width() - 4 - recordTF_->width());
}

void GameVideoManager::onRecordBtnClick() {
    bRecording_ = !bRecording_;
    // At the frame limit no clip is opened, though the flag is already on; the next
    // notifyLevelRender switches it off again.
    if (bRecording_ && videoFrameCount_ < AVI_MAX_FRAME_COUNT) {
        queueSnapshot();
        clipFrameCount_a_.push_back(0);
    }
    updateStatusAndButtons();
}

void GameVideoManager::notifyLevelRender() {
    // The copy an earlier render started is read, scaled and encoded now, whether or not
    // recording goes on; by this time the GPU has long finished it.
    finishPendingCopy();
    if (!bRecording_ || !aviEncoder_) return;
    // The limit ends recording through the same toggle as the button, so label and status follow.
    if (videoFrameCount_ >= AVI_MAX_FRAME_COUNT) {
        onRecordBtnClick();
        return;
    }
    GameLevel* level = game_->currentGameLevel();
    if (!level || !captureScreenBitmapData_) return;
    // Even renders only queue a snapshot, and the odd render after it supplies the picture. With
    // the counter at 10 the copy is queued, at 11 the frame is counted, and at 12 it is encoded
    // while the next copy is queued.
    if (level->renderCount() % 2 == 0) {
        queueSnapshot();
        return;
    }
    // This render's drawing was copied: the frame counts from now on.
    if (!level->renderer().packedSnapshot().pending()) return;
    bFramePending_ = true;
    snapshotLevel_ = level;
    ++videoFrameCount_;
    if (!clipFrameCount_a_.empty()) ++clipFrameCount_a_.back();
    updateStatusAndButtons();
}

// Removes the newest clip from the file and from the counts. With clips of 30 and 12 frames, 12
// are deleted and 30 remain in one clip. A clip without frames just loses its entry.
void GameVideoManager::onRecordDeleteBtnClick() {
    if (!aviEncoder_ || clipFrameCount_a_.empty()) return;
    // The last counted frame may not be in the encoder yet; without this the loop would delete one
    // frame too many from the file.
    finishPendingCopy();
    for (std::uint32_t i = clipFrameCount_a_.back(); i > 0 && videoFrameCount_ > 0; --i) {
        aviEncoder_->deleteLastFrame();
        --videoFrameCount_;
    }
    clipFrameCount_a_.pop_back();
    updateStatusAndButtons();
}

void GameVideoManager::onRecordZoomBtnClick() {
    if (bRecorderShown()) zoomStep();
}

void GameVideoManager::removeRecorder() {
    for (wk::Node2D* n : std::initializer_list<wk::Node2D*>{recordTF_.get(), recordBtn_.get(), recordDeleteBtn_.get(),
                                                           recordZoomBtn_.get(), recordCancelBtn_.get(),
                                                           recordOKBtn_.get()})
        if (game_->contains(*n)) game_->removeChild(*n);
}

// Lets the level work out its own size and position again, undoing the recorder's placement.
void GameVideoManager::resetLevelView() {
    if (GameLevel* level = game_->currentGameLevel()) level->notifyResize();
}

void GameVideoManager::onRecordOKBtnClick() {
    if (!aviEncoder_ || !bRecorderShown()) return;
    // Recording stops even if the video then proves too short; the recorder stays open, so more
    // clips can be added.
    if (bRecording_) onRecordBtnClick();
    if (videoFrameCount_ < AVI_MIN_FRAME_COUNT) {
        game_->gameInfoManager()->setRenderDialog(kTooShort, kTooShortTime);
        return;
    }
    // The last counted frame has to be encoded before finish() completes the file that the player
    // receives.
    finishPendingCopy();
    aviEncoder_->finish();
    postAVIPlayer_ = std::make_unique<AVIPlayer>(aviEncoder_->bytes(), decodeService());
    removeRecorder();
    // Pad input and the level stay stopped while the post view is open; closePost starts both
    // again.
    game_->gamepadManager()->requestStopPadInput();
    if (GameLevel* level = game_->currentGameLevel()) level->requestLevelBlock();
    game_->addChild(*postSprite_);
    game_->addChild(*postCloseBtn_);
    game_->addChild(*postMessagePTI_);
    game_->addChild(*postAVIPlayer_);
    if (GameSupport* support = game_->gameSupport()) support->showSNSBtn();
    layout();
}

void GameVideoManager::onRecordCancelBtnClick() {
    if (!bRecorderShown()) return;
    bRecording_ = false;
    // The recording is thrown away, so the waiting frame is dropped instead of encoded.
    dropPendingCopy();
    if (aviEncoder_) aviEncoder_->dispose();
    aviEncoder_.reset();
    releaseSnapshotBitmap();
    clipFrameCount_a_.clear();
    videoFrameCount_ = 0;
    removeRecorder();
    resetLevelView();
    if (GameSupport* support = game_->gameSupport()) support->setSNSPostStatus("none");
}

// Shared end of the post view. After a click the post status returns to "none"; when fetchBytes
// has taken the video the status is left alone, so recordScreen keeps refusing until it is reset
// elsewhere.
void GameVideoManager::closePost(bool bByClick) {
    if (!bPostShown()) return;
    if (aviEncoder_) aviEncoder_->dispose();
    aviEncoder_.reset();
    releaseSnapshotBitmap();
    clipFrameCount_a_.clear();
    videoFrameCount_ = 0;
    for (wk::Node2D* n : std::initializer_list<wk::Node2D*>{postSprite_.get(), postCloseBtn_.get(),
                                                           postMessagePTI_.get(), postAVIPlayer_.get()})
        if (n && game_->contains(*n)) game_->removeChild(*n);
    postAVIPlayer_.reset();
    GameSupport* support = game_->gameSupport();
    if (support) support->hideSNSBtn();
    game_->gamepadManager()->requestStartPadInput();
    if (GameLevel* level = game_->currentGameLevel()) level->requestLevelUnblock();
    resetLevelView();
    if (bByClick && support) support->setSNSPostStatus("none");
}

void GameVideoManager::onPostCloseBtnClick() { closePost(true); }

std::string GameVideoManager::fetchMessage() const { return postMessagePTI_->text(); }

// Hands the finished video to the caller and closes the post view; returns null when that view
// isn't open. A caller that needs the message can read it with fetchMessage, which doesn't close
// anything.
std::shared_ptr<wk::Bytes> GameVideoManager::fetchBytes() {
    if (!aviEncoder_ || !bPostShown()) return nullptr;
    std::shared_ptr<wk::Bytes> bytes = aviEncoder_->bytes();
    // The encoder gives up the bytes first, because closePost disposes of it.
    aviEncoder_->setBytes(nullptr);
    closePost(false);
    if (bytes) bytes->setPosition(0);
    return bytes;
}

// Places the controls of both views, shown or not, so either can be opened or resized through the
// same call.
void GameVideoManager::layout() {
    if (!game_->bOnStage()) return;
    const double w = game_->stage().width();
    const double h = game_->stage().height();
    const double b = QORUtils::getBtnSize();
    for (wk::QORButton* btn : {recordBtn_.get(), recordDeleteBtn_.get(), recordZoomBtn_.get(), recordCancelBtn_.get(),
                               recordOKBtn_.get(), postCloseBtn_.get()})
        btn->setSize(b, b);
    const double bottom = h - 4 - b;
    // The record button is centred with its neighbours 4 pixels away: on an 800 wide stage with 40
    // pixel buttons, zoom is at 336, record at 380 and delete at 424.
    const double centre = (w - b) / 2;
    recordBtn_->setX(centre);
    recordBtn_->setY(bottom);
    recordDeleteBtn_->setX(centre + b + 4);
    recordDeleteBtn_->setY(bottom);
    recordZoomBtn_->setX(centre - b - 4);
    recordZoomBtn_->setY(bottom);
    recordCancelBtn_->setX(4);
    recordCancelBtn_->setY(bottom);
    recordOKBtn_->setX(w - 4 - b);
    recordOKBtn_->setY(bottom);
    recordTF_->setX(w - 4 - recordTF_->width());
    recordTF_->setY(4 + b + 4);

    wk::Graphics2D& g = postSprite_->graphics();
    // Cleared first, otherwise each resize would add another rectangle to the background.
    g.clear();
    g.beginFill(game_->stage().backgroundColour(), 1.0);
    g.drawRect(0, 0, w, h);
    g.endFill();
    postCloseBtn_->setX(4);
    postCloseBtn_->setY(4);
    // Leaves three button widths and 8 pixels free on the right. At 800 wide with 40 pixel buttons
    // the field runs from 48 to 672; on a very narrow stage its width stops at 0.
    postMessagePTI_->setSize(std::max(0.0, w - 4 * b - 16), b);
    postMessagePTI_->setX(4 + b + 4);
    postMessagePTI_->setY(4);
    // The player exists only while the post view is open.
    if (postAVIPlayer_) {
        postAVIPlayer_->setX((w - AVI_WIDTH) / 2);
        postAVIPlayer_->setY((h - 4 - b - AVI_HEIGHT) / 2);
    }
}

void GameVideoManager::notifyResize() {
    layout();
    if (!bRecorderShown()) return;
    if (lastLevelWidth_ <= static_cast<std::uint32_t>(game_->stage().width()) &&
        lastLevelHeight_ <= static_cast<std::uint32_t>(game_->stage().height())) {
        // The size is unchanged, so the snapshot bitmap still fits and only the centring is
        // redone. A view that no longer fits goes through zoomStep, which also renews the bitmap.
        placeLevelView(lastLevelWidth_, lastLevelHeight_);
    } else {
        zoomStep();
    }
}

// Gives the new level the view of the one before, so its size matches the existing snapshot bitmap
// and recording can go on across the switch.
void GameVideoManager::notifyLevelSwitchEnd() {
    if (!bRecorderShown()) return;
    GameLevel* level = game_->currentGameLevel();
    if (!level) return;
    level->setViewSize(lastLevelWidth_, lastLevelHeight_);
    level->setX(lastLevelX_);
    level->setY(lastLevelY_);
}
