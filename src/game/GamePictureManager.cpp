/*
 * Takes a photo of the level, shows it with a message field and hands it over as JPEG for posting.
 * captureScreen() puts an empty bitmap on show and queues it with the level's renderer;
 * notifyLevelRender() then stamps the score and border on it once. The photo ends either by the
 * close button or by fetchBytes(), and both go through the same closing method. The support
 * object's post status acts as the lock: a new photo starts only while it is "none".
 */
#include "game/GamePictureManager.h"

#include "game/GameInfoManager.h"
#include "game/GameLevel.h"
#include "game/MainGame.h"
#include "game/Qorcore.h"
#include "gamepad/GamepadManager.h"
#include "platform/bytes/Bytes.h"
#include "platform/display/Image2D.h"
#include "platform/display/TextBlock.h"
#include "platform/image/Image.h"
#include "platform/image/ImageCodec.h"
#include "platform/render2d/CpuRasterizer.h"
#include "platform/stage/Stage.h"
#include "platform/ui/QORButton.h"
#include "platform/ui/TextInputControl.h"
#include "support/core/GameSupport.h"
#include "utils/QORUtils.h"

namespace {
constexpr const char* kBusy = "Now busy of posting,please wait...";
constexpr double kInputAlpha = 0.75;
}  // namespace

GamePictureManager::GamePictureManager(MainGame* game)
    : game_(game),
      captureScreenBmp_(std::make_unique<wk::Image2D>()),
      captureScreenBmpCloseBtn_(std::make_unique<wk::QORButton>("'")),
      captureScreenMessageTextInput_(std::make_unique<wk::TextInputControl>()) {
    captureScreenMessageTextInput_->setPlaceholder("Say something about this photo...");
    captureScreenMessageTextInput_->setTextFormat(QORUtils::getTextFormatL());
    captureScreenMessageTextInput_->setPlaceholderFormat(QORUtils::getTextFormatM());
    captureScreenMessageTextInput_->setAlpha(kInputAlpha);
    // A real click passes true, which frees the post status; fetchBytes() closes with false and
    // leaves it held.
    closeConnection_ = captureScreenBmpCloseBtn_->clicked.connect([this] { onCaptureScreenBmpCloseBtnClick(true); });
}

// Takes the nodes off the game, which would otherwise keep pointing at objects about to be
// destroyed, and detaches the bitmap from its picture. It does not go through releaseBitmap(),
// because that asks the current level's renderer to cancel a snapshot.
GamePictureManager::~GamePictureManager() {
    if (bShown()) {
        game_->removeChild(*captureScreenBmp_);
        game_->removeChild(*captureScreenBmpCloseBtn_);
        game_->removeChild(*captureScreenMessageTextInput_);
    }
    // The levels have gone before the application's managers: nothing is queued any more.
    captureScreenBmp_->setImage(static_cast<const wk::Image*>(nullptr));
}

// The close button stands for all three nodes, since they are added and removed together.
bool GamePictureManager::bShown() const { return game_->contains(*captureScreenBmpCloseBtn_); }

void GamePictureManager::captureScreen(const qorcore&) {
    GameSupport* support = game_->gameSupport();
    GameLevel* level = game_->currentGameLevel();
    if (!support || !level || !game_->bOnStage()) return;
    // Any status but "none" means a photo is open or a post is under way, so a second request only
    // shows the busy note and changes nothing.
    if (support->getSNSPostStatus() != "none") {
        game_->gameInfoManager()->setRenderDialog(kBusy);
        return;
    }
    support->setSNSPostStatus("image/jpeg");
    game_->gamepadManager()->requestStopPadInput();
    level->requestLevelBlock();

    // Must come before the new bitmap is made and before the request flag is set, because it drops
    // the old bitmap and clears that flag.
    releaseBitmap();
    const int w = game_->stage().width();
    const int h = game_->stage().height();
    // Starts as opaque black at the stage's pixel size, and stays so until the renderer fills it.
    captureScreenBitmapData_ = std::make_shared<wk::Image>(w, h, false, 0xFF000000u);
    captureScreenBmp_->setImage(captureScreenBitmapData_.get());
    level->renderer().queueSnapshot(*captureScreenBitmapData_);

    game_->addChild(*captureScreenBmp_);
    game_->addChild(*captureScreenBmpCloseBtn_);
    game_->addChild(*captureScreenMessageTextInput_);
    support->showSNSBtn();
    // Asks notifyLevelRender() for one stamping pass, which has to wait until the snapshot has
    // been drawn, or the 3D view would cover the score and border.
    bRequestCapturePrintScore_ = true;
    notifyResize();
}

// Called on each render but works once per photo: the flag is cleared first, so later renders
// return at once and do not stamp the score again.
void GamePictureManager::notifyLevelRender() {
    if (!bRequestCapturePrintScore_) return;
    bRequestCapturePrintScore_ = false;
    if (!captureScreenBitmapData_) return;
    wk::Image& bmp = *captureScreenBitmapData_;
    bmp.lock();
    if (const wk::TextBlock* score = game_->gameInfoManager()->scoreTextField()) {
        // The field's own place on the stage, so the line lands where it shows.
        wk::drawNodeInto(bmp, *score, score->stageMatrix(), false);
    }
    drawBorder(bmp);
    bmp.unlock();
    bmp.markChanged();
    notifyResize();
}

// Sets every second pixel along each edge, two pixels deep. For a width of 6 the top edge gets x =
// 0, 2 and 4 on rows 0 and 1, so each dot is one pixel wide and two high; the side edges do the
// same turned by 90 degrees.
void GamePictureManager::drawBorder(wk::Image& image) {
    const int w = image.width();
    const int h = image.height();
    for (int x = 0; x < w; x += 2) {
        for (const int y : {0, 1, h - 2, h - 1}) image.setPixel(x, y, BORDER_COLOR);
    }
    for (int y = 0; y < h; y += 2) {
        for (const int x : {0, 1, w - 2, w - 1}) image.setPixel(x, y, BORDER_COLOR);
    }
}

void GamePictureManager::notifyResize() {
    if (!game_->bOnStage()) return;
    const double w = game_->stage().width();
    const double h = game_->stage().height();
    const double b = QORUtils::getBtnSize();
    // The bitmap keeps the size it was taken at and is stretched to the present stage. A photo 800
    // wide on a stage now 1600 wide gets an x scale of 2. An empty image is skipped to avoid
    // dividing by zero.
    if (const wk::Image* img = captureScreenBmp_->image(); img && img->width() > 0 && img->height() > 0) {
        captureScreenBmp_->setScaleX(w / img->width());
        captureScreenBmp_->setScaleY(h / img->height());
    }
    captureScreenBmpCloseBtn_->setSize(b, b);
    captureScreenBmpCloseBtn_->setX(4);
    captureScreenBmpCloseBtn_->setY(4);
    // Leaves room on the right for something three buttons wide. With w = 800 and b = 40 the field
    // starts at 48 and is 624 wide, so it ends at 672 and 128 remain.
    captureScreenMessageTextInput_->setSize(std::max(0.0, w - 4 * b - 16), b);
    captureScreenMessageTextInput_->setX(4 + b + 4);
    captureScreenMessageTextInput_->setY(4);
}

// The order matters: the renderer lets go of the bitmap, then the picture does, and only then are
// its pixels disposed. Calling it with no bitmap does nothing.
void GamePictureManager::releaseBitmap() {
    if (!captureScreenBitmapData_) return;
    // A snapshot still queued for the bitmap must not fill it once it is gone.
    if (GameLevel* level = game_->currentGameLevel()) level->renderer().cancelSnapshot(*captureScreenBitmapData_);
    captureScreenBmp_->setImage(static_cast<const wk::Image*>(nullptr));
    captureScreenBitmapData_->dispose();
    captureScreenBitmapData_.reset();
    bRequestCapturePrintScore_ = false;
}

// A second call finds the photo closed and returns, so the level and the pad are released once per
// photo.
void GamePictureManager::onCaptureScreenBmpCloseBtnClick(bool bByClick) {
    if (!bShown()) return;
    releaseBitmap();
    game_->removeChild(*captureScreenBmp_);
    game_->removeChild(*captureScreenMessageTextInput_);
    game_->removeChild(*captureScreenBmpCloseBtn_);
    GameSupport* support = game_->gameSupport();
    if (support) support->hideSNSBtn();
    if (GameLevel* level = game_->currentGameLevel()) level->requestLevelUnblock();
    game_->gamepadManager()->requestStartPadInput();
    if (bByClick && support) support->setSNSPostStatus("none");
}

std::string GamePictureManager::fetchMessage() const { return captureScreenMessageTextInput_->text(); }

// Encodes first, because closing disposes the bitmap. Returns null when there is no photo. The
// post status stays held, so no new photo can start until it is set back to "none".
std::shared_ptr<wk::Bytes> GamePictureManager::fetchBytes() {
    std::shared_ptr<wk::Bytes> bytes;
    if (captureScreenBitmapData_ && captureScreenBitmapData_->width() > 0)
        bytes = std::make_shared<wk::Bytes>(wk::ImageCodec::encodeJpeg(*captureScreenBitmapData_, 80));
    onCaptureScreenBmpCloseBtnClick(false);
    return bytes;
}
