/*
 * Draws stored picture bytes into textures and remembers the results. loadBitmapTexture copies the
 * bytes, registers the decode and either posts the completion or runs it at once. The completion
 * looks for a remembered picture first and decodes only when there is none. The completion holds a
 * plain pointer to this object, which must therefore outlive the posted work.
 */
#include "support/asset/GameSupportBitmapTexture.h"

#include "platform/bytes/Bytes.h"
#include "platform/core/PlatformError.h"
#include "platform/image/Image.h"
#include "platform/image/ImageCodec.h"
#include "platform/scene/Texture.h"
#include "support/core/GameSupport.h"
#include "support/file/GameSupportFile.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// std::hash may give other values in another run, so the result serves only the in-memory
// comparison in findDrawn.
std::size_t hashOf(std::span<const std::uint8_t> bytes) {
    return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::size_t pixelsOf(const wk::Image& image) {
    // Each side is widened before the multiplication, so a large picture does not overflow int.
    return static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height());
}

}  // namespace

void GameSupportBitmapTexture::loadBitmapTexture(const wk::Bytes& bytes, const std::shared_ptr<wk::Texture>& texture,
                                                 const std::string& name, bool bFreshCanvas) {
    if (bytes.size() == 0 || !texture) return;
    const std::uint64_t decode = nextDecode_++;
    // Keyed by a running number, not by texture, so several decodes for the same texture can be
    // pending together.
    decodes_.emplace(decode, texture);
    // The caller's buffer may change or go away before a posted completion runs. Sharing the copy
    // also lets rememberDrawn keep the bytes without copying them again.
    auto data = std::make_shared<const std::vector<std::uint8_t>>(bytes.data(), bytes.data() + bytes.size());
    // The canvas as it was handed over: only that one, still untouched, gets a remembered picture.
    std::weak_ptr<wk::Image> canvas;
    std::uint64_t canvasVersion = 0;
    if (bFreshCanvas && texture->image()) {
        canvas = texture->sharedImage();
        canvasVersion = texture->image()->version();
    }

    auto complete = [this, decode, data, name, canvas, canvasVersion] {
        auto it = decodes_.find(decode);
        if (it == decodes_.end()) return;
        // The texture is locked before finish, which erases the entry it refers to. Finishing this
        // early keeps runningDecodes right on each return below.
        std::shared_ptr<wk::Texture> target = it->second.lock();
        finish(decode);
        if (!target || !target->image()) return;
        const std::shared_ptr<wk::Image> fresh = canvas.lock();
        // The canvas must still exist, still be the one the texture shows and still have its noted
        // version. Otherwise the remembered pictures are neither used nor extended, and no hash is
        // needed.
        const bool bUntouched = fresh && fresh == target->sharedImage() && fresh->version() == canvasVersion;
        const std::size_t hash = bUntouched ? hashOf(*data) : 0;
        if (bUntouched) {
            if (DrawnPicture* known = findDrawn(*data, hash, fresh->width(), fresh->height(), fresh->transparent())) {
                target->setImage(known->image);
                return;
            }
        }
        std::unique_ptr<wk::Image> picture;
        try {
            picture = wk::ImageCodec::decode(*data, "picture");
        } catch (const wk::PlatformError& e) {
            // Not a picture: the texture keeps what it shows, and the player learns which file.
            if (!name.empty() && gameSupport_) {
                if (const GameSupportFile* store = gameSupport_->gameSupportFile())
                    store->reportProblem(name + " is not a picture the game can show: " + e.what());
            }
            return;
        }
        // A side of 0 would make drawPicture divide by zero.
        if (!picture || picture->width() <= 0 || picture->height() <= 0) return;
        LV1_loadBitmapDataCompleteHandler_ = drawPicture(*picture, *target->image());
        target->markChanged();
        // bUntouched was settled before the draw changed the canvas. fresh is the very image the
        // texture shows, so both share it from here on.
        if (bUntouched) rememberDrawn(data, hash, fresh);
    };
    if (poster_) {
        poster_(std::move(complete));
    } else {
        // Without a poster the texture is already filled when loadBitmapTexture returns.
        complete();
    }
}

std::shared_ptr<wk::Image> GameSupportBitmapTexture::drawnPicture(std::span<const std::uint8_t> bytes, int width,
                                                                  int height, bool alpha) {
    if (bytes.empty()) return nullptr;
    DrawnPicture* known = findDrawn(bytes, hashOf(bytes), width, height, alpha);
    return known ? known->image : nullptr;
}

// The returned pointer leads into drawn_ and must be used before the next rememberDrawn, which can
// move or erase entries. A hit also renews the entry's lastUse.
GameSupportBitmapTexture::DrawnPicture* GameSupportBitmapTexture::findDrawn(std::span<const std::uint8_t> bytes,
                                                                            std::size_t hash, int width, int height,
                                                                            bool alpha) {
    for (DrawnPicture& d : drawn_) {
        const wk::Image& image = *d.image;
        // The cheap tests come first; the byte comparison decides, so two files with equal hashes
        // are never mixed up. The sizes must match before memcmp reads both buffers.
        if (d.hash != hash || image.width() != width || image.height() != height || image.transparent() != alpha ||
            d.bytes->size() != bytes.size() || std::memcmp(d.bytes->data(), bytes.data(), bytes.size()) != 0)
            continue;
        d.lastUse = ++useClock_;
        return &d;
    }
    return nullptr;
}

void GameSupportBitmapTexture::rememberDrawn(std::shared_ptr<const std::vector<std::uint8_t>> bytes, std::size_t hash,
                                             std::shared_ptr<wk::Image> image) {
    // A picture over the budget would push out all others and then itself. For example, 4096 x
    // 4096 is 16777216 pixels against a budget of 8388608.
    if (pixelsOf(*image) > DRAWN_PIXEL_BUDGET) return;
    drawn_.push_back({std::move(bytes), hash, std::move(image), ++useClock_});
    std::size_t pixels = 0;
    for (const DrawnPicture& d : drawn_) pixels += pixelsOf(*d.image);
    // With 5000000 pixels held and 4000000 added, 9000000 exceeds the budget, so the entry with
    // the lowest lastUse goes. The new entry has the highest lastUse and fits alone, so it stays
    // and the list never runs empty.
    while (pixels > DRAWN_PIXEL_BUDGET) {
        auto oldest = std::min_element(drawn_.begin(), drawn_.end(),
                                       [](const DrawnPicture& a, const DrawnPicture& b) { return a.lastUse < b.lastUse; });
        pixels -= pixelsOf(*oldest->image);
        drawn_.erase(oldest);
    }
}

wk::ImageMatrix GameSupportBitmapTexture::drawPicture(const wk::Image& picture, wk::Image& canvas) {
    // The axes scale separately, so proportions are not kept: a 512 x 512 picture on a 256 x 128
    // canvas gets factors 0.5 and 0.25. The cast keeps the division from truncating to whole
    // numbers.
    const wk::ImageMatrix cover = wk::ImageMatrix::scaleOffset(
        static_cast<double>(canvas.width()) / picture.width(), static_cast<double>(canvas.height()) / picture.height(), 0, 0);
    canvas.drawImage(picture, cover, nullptr, wk::ImageBlend::Normal, nullptr, false);
    return cover;
}

void GameSupportBitmapTexture::finish(std::uint64_t decode) { decodes_.erase(decode); }
