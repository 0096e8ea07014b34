#include "support/asset/GameSupportBitmapTexture.h"

#include "platform/bytes/Bytes.h"
#include "platform/core/PlatformError.h"
#include "platform/image/Image.h"
#include "platform/image/ImageCodec.h"
#include "platform/scene/Texture.h"
#include "support/core/GameSupport.h"
#include "support/file/GameSupportFile.h"

#include <string>
#include <vector>

void GameSupportBitmapTexture::loadBitmapTexture(const wk::Bytes& bytes, const std::shared_ptr<wk::Texture>& texture,
                                                 const std::string& name) {
    if (bytes.size() == 0 || !texture) return;
    const std::uint64_t decode = nextDecode_++;
    decodes_.emplace(decode, texture);
    auto data = std::make_shared<std::vector<std::uint8_t>>(bytes.data(), bytes.data() + bytes.size());

    auto complete = [this, decode, data, name] {
        auto it = decodes_.find(decode);
        if (it == decodes_.end()) return;
        std::shared_ptr<wk::Texture> target = it->second.lock();
        finish(decode);
        if (!target || !target->image()) return;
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
        if (!picture || picture->width() <= 0 || picture->height() <= 0) return;
        LV1_loadBitmapDataCompleteHandler_ = drawPicture(*picture, *target->image());
        target->markChanged();
    };
    if (poster_) {
        poster_(std::move(complete));
    } else {
        complete();
    }
}

wk::ImageMatrix GameSupportBitmapTexture::drawPicture(const wk::Image& picture, wk::Image& canvas) {
    const wk::ImageMatrix cover = wk::ImageMatrix::scaleOffset(
        static_cast<double>(canvas.width()) / picture.width(), static_cast<double>(canvas.height()) / picture.height(), 0, 0);
    canvas.drawImage(picture, cover, nullptr, wk::ImageBlend::Normal, nullptr, false);
    return cover;
}

void GameSupportBitmapTexture::finish(std::uint64_t decode) { decodes_.erase(decode); }
