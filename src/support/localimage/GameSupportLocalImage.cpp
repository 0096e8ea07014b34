/*
 * Lets the player pick a picture file, reads and decodes it, shrinks it to the platform's limits
 * and hands the copy to the current level's material manager. Browser, file read and decode follow
 * one another by callback, and finish ends the request by clearing their handles and then
 * delivering. A cancelled or failed pick delivers null, so the receiver still gets an answer.
 * Subclasses supply the browse folder, and the two size limits come from virtual methods.
 */
#include "support/localimage/GameSupportLocalImage.h"

#include "game/GameLevel.h"
#include "game/MainGame.h"
#include "materials/GameMaterialManager.h"
#include "platform/core/PlatformError.h"
#include "platform/files/PathSafety.h"
#include "platform/image/Image.h"
#include "platform/image/ImageCodec.h"
#include "platform/imagedecode/AsyncImageDecoder.h"
#include "platform/stage/Stage.h"
#include "support/core/GameSupport.h"
#include "support/file/MobSimpleFileBrowser.h"

#include <algorithm>
#include <cmath>

namespace {

// A file may hold a picture of any size the decoder takes; the copy is what is limited.
constexpr std::size_t kMaxImageFileBytes = std::size_t{64} << 20;

}  // namespace

GameSupportLocalImage::GameSupportLocalImage(GameSupport* gameSupport) : gameSupport_(gameSupport) {}

// The callbacks of browser, read and decode all hold this, so whichever is under way is stopped
// here. Nothing is delivered.
GameSupportLocalImage::~GameSupportLocalImage() {
    browserAnswer_.disconnect();
    read_.reset();
    if (decodeTicket_ != 0 && decodeService_) decodeService_->cancel(decodeTicket_);
}

wk::ImageDecodeService* GameSupportLocalImage::decodeService() {
    if (decodeService_) return decodeService_;
    MainGame* game = gameSupport_ ? gameSupport_->game() : nullptr;
    // Off stage there is no main queue for the answers. Null makes onLoaded decode in place, and
    // the next call tries again.
    if (!game || !game->bOnStage()) return nullptr;
    ownDecodeService_ = std::make_unique<wk::AsyncImageDecoder>(game->stage().mainQueue());
    decodeService_ = ownDecodeService_.get();
    return decodeService_;
}

// A platform without a folder to browse keeps this version; requestLocalImage catches the throw
// and answers with null.
wk::FsPath GameSupportLocalImage::getLocalImageBrowseFileReference() {
    throw wk::PlatformError("GameSupport.getLocalImageBrowseFileReference");
}

// The area limit comes first, then the side limit. With 1048576 pixels and 1024 per side, 4000 x
// 3000 becomes about 1182.4 x 886.8 and then 1024 x 768. A picture within both limits keeps its
// size.
GameSupportLocalImage::Size GameSupportLocalImage::deliveredSize(int width, int height) const {
    double w = width;
    double h = height;
    const double maxPixels = maxSupportPickImageBmdSize();
    const double maxSide = maxSupportPickImageBmdDimension();
    if (w * h > maxPixels) {
        const double s1 = std::sqrt(maxPixels / (w * h));
        w *= s1;
        h *= s1;
    }
    const double m = std::max(w, h);
    if (m > maxSide) {
        const double s2 = maxSide / m;
        w *= s2;
        h *= s2;
    }
    // A hair over the product keeps sizes such as 4000 x 3000 -> 1024 x 768 whole.
    auto whole = [](double v) { return std::max(1, static_cast<int>(std::floor(v + 1e-7))); };
    // A side never falls below 1: with a limit of 1024, a 4000 x 1 strip gives a height of 0.256,
    // which is floored to 0 and raised to 1.
    return {whole(w), whole(h)};
}

std::unique_ptr<wk::Image> GameSupportLocalImage::limitedCopy(const wk::Image& picture) {
    const Size size = deliveredSize(picture.width(), picture.height());
    auto copy = std::make_unique<wk::Image>(size.width, size.height, picture.transparent(), 0xFFFFFFFFu);
    // One uniform scale, from the longer side's limit: the same s for both sides.
    double s = 1;
    {
        // Worked out again from the unrounded sides, because the whole numbers in size would give
        // each side a slightly different scale. For 4000 x 3000, s is first about 0.2956 and then
        // 0.256.
        double w = picture.width();
        double h = picture.height();
        const double maxPixels = maxSupportPickImageBmdSize();
        if (w * h > maxPixels) s = std::sqrt(maxPixels / (w * h));
        const double m = std::max(w, h) * s;
        if (m > maxSupportPickImageBmdDimension()) s *= maxSupportPickImageBmdDimension() / m;
    }
    scaleMatrix_ = wk::ImageMatrix::scaleOffset(s, s, 0, 0);
    copy->drawImage(picture, scaleMatrix_, nullptr, wk::ImageBlend::Normal, nullptr, false);
    return copy;
}

void GameSupportLocalImage::requestLocalImage() {
    wk::FsPath folder;
    wk::Group2D* parent = nullptr;
    try {
        folder = getLocalImageBrowseFileReference();
        if (browserParent_) {
            parent = browserParent_();
        } else if (gameSupport_ && gameSupport_->game() && gameSupport_->game()->bOnStage()) {
            parent = &gameSupport_->game()->stage().root();
        }
    } catch (const wk::PlatformError&) {
        parent = nullptr;
    }
    // Set before the early exit, since finish clears it. Without a parent to open in, the null
    // answer is delivered inside this call.
    pending_ = true;
    if (!parent) {
        finish(nullptr);
        return;
    }
    // The browser is kept for later requests, so folder matters only when it is first made.
    if (!fileBrowser_) fileBrowser_ = std::make_unique<MobSimpleFileBrowser>(folder);
    browserAnswer_ = fileBrowser_->answered.connect([this](const MobFileBrowserEvent& e) { onBrowsed(e); });
    fileBrowser_->open(*parent, std::nullopt, MobFileFilter{IMAGE_DES, IMAGE_EXT});
}

void GameSupportLocalImage::onBrowsed(const MobFileBrowserEvent& e) {
    browserAnswer_.disconnect();
    const std::string name = e.fileName.value_or("");
    // Only a plain name is resolved against the browsed folder, so the result cannot lead out of
    // it.
    if (e.type != MobFileBrowserEvent::OK || !wk::isPlainFileName(name)) {
        finish(nullptr);
        return;
    }
    const wk::FsPath file = wk::FsPath(e.dirPath.value_or("")).resolve(name);
    // A callback may run before the constructor of the read returns. The flag records that, and it
    // is shared because the callbacks can outlive this function.
    auto done = std::make_shared<bool>(false);
    wk::AsyncFileRead::Poster poster;
    if (gameSupport_ && gameSupport_->game())
        poster = [support = gameSupport_](std::function<void()> task) { support->postCompletion(std::move(task)); };
    auto read = std::make_unique<wk::AsyncFileRead>(
        file, kMaxImageFileBytes, poster,
        [this, done, name](std::vector<std::uint8_t> bytes) {
            *done = true;
            onLoaded(std::move(bytes), name);
        },
        [this, done](const std::string&, int) {
            *done = true;
            finish(nullptr);
        });
    // After an early callback the request has already moved on, and storing the read now would
    // keep a finished one.
    if (!*done) read_ = std::move(read);
}

void GameSupportLocalImage::onLoaded(std::vector<std::uint8_t> bytes, const std::string& sourceName) {
    read_.reset();
    if (wk::ImageDecodeService* service = decodeService()) {
        decodeTicket_ = service->decode(
            std::move(bytes),
            [this](wk::ImageDecodeService::Ticket ticket, std::unique_ptr<wk::Image> picture, const std::string&) {
                // The service must answer after decode has returned, when decodeTicket_ holds this
                // ticket. A cancelled or replaced decode no longer matches.
                if (ticket != decodeTicket_) return;
                // Zeroed first so that finish does not cancel a decode that has already answered.
                decodeTicket_ = 0;
                onDecoded(std::move(picture));
            },
            sourceName);
        return;
    }
    // Without a service the decode runs here and blocks until done; a failure becomes a null
    // picture and takes the usual way out.
    std::unique_ptr<wk::Image> picture;
    try {
        picture = wk::ImageCodec::decode(bytes, sourceName);
    } catch (const wk::PlatformError&) {
        picture.reset();
    }
    onDecoded(std::move(picture));
}

void GameSupportLocalImage::onDecoded(std::unique_ptr<wk::Image> picture) {
    std::shared_ptr<wk::Image> bitmap;
    if (picture && picture->width() > 0 && picture->height() > 0) bitmap = limitedCopy(*picture);
    picture.reset();  // the full-size picture goes as soon as the copy is made
    finish(std::move(bitmap));
}

// Handles and flag are cleared before delivery, so a new request started by the receiver is not
// wiped out afterwards.
void GameSupportLocalImage::finish(std::shared_ptr<wk::Image> bitmap) {
    _fileReferenceClear();
    pending_ = false;
    deliver(std::move(bitmap));
}

void GameSupportLocalImage::_fileReferenceClear() {
    browserAnswer_.disconnect();
    // Ticket 0 stands for no decode under way.
    if (decodeTicket_ != 0 && decodeService_) decodeService_->cancel(decodeTicket_);
    decodeTicket_ = 0;
    // A read that delivered is finished; its worker has ended once its result was posted.
    read_.reset();
}

void GameSupportLocalImage::deliver(std::shared_ptr<wk::Image> bitmap) {
    MainGame* game = gameSupport_ ? gameSupport_->game() : nullptr;
    GameLevel* level = game ? game->currentGameLevel() : nullptr;
    // The level is looked up on delivery, so the picture goes to the one current now, not to the
    // one at the time of the request. Without a level or material manager it is dropped.
    if (!level || !level->gameMaterialManager()) return;
    level->gameMaterialManager()->notifyLocalImageComplete(bitmap);
}
