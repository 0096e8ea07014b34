#pragma once

#include "platform/image/PixelGeometry.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace wk {
class Bytes;
class Image;
class Texture;
}  // namespace wk

class GameSupport;

// Decodes stored picture bytes (PNG, JPEG) and draws them into bitmap textures that game objects
// already show, scaled to cover the whole texture. Decodes finish later, on the main thread.
class GameSupportBitmapTexture {
public:
    using Poster = std::function<void(std::function<void()>)>;

    explicit GameSupportBitmapTexture(GameSupport* gameSupport) : gameSupport_(gameSupport) {}
    virtual ~GameSupportBitmapTexture() = default;

    GameSupportBitmapTexture(const GameSupportBitmapTexture&) = delete;
    GameSupportBitmapTexture& operator=(const GameSupportBitmapTexture&) = delete;

    // Empty bytes change nothing. A texture that goes away before its decode ends is left alone.
    // Bytes that are no picture leave the texture as it is, with one message naming `name`.
    // bFreshCanvas: the texture's image is a new transparent canvas (every pixel 0) nothing has
    // drawn on yet; what the file draws there is then remembered for drawnPicture(), and a file
    // already remembered for that canvas is shared instead of decoded again.
    void loadBitmapTexture(const wk::Bytes& bytes, const std::shared_ptr<wk::Texture>& texture,
                           const std::string& name = {}, bool bFreshCanvas = false);

    // What these file bytes drew on a fresh canvas of this size before, shared (whoever paints it
    // copies it first); nullptr when not remembered. Stored pictures come back with every visit
    // of a level, and one file often serves several pictures.
    std::shared_ptr<wk::Image> drawnPicture(std::span<const std::uint8_t> bytes, int width, int height, bool alpha);
    // Pixels the remembered pictures hold at most; the least recently used go first.
    static constexpr std::size_t DRAWN_PIXEL_BUDGET = 8u << 20;

    // Draws a decoded picture (sides above 0) scaled to cover canvas; returns the matrix used.
    static wk::ImageMatrix drawPicture(const wk::Image& picture, wk::Image& canvas);

    void setPoster(Poster poster) { poster_ = std::move(poster); }
    std::size_t runningDecodes() const { return decodes_.size(); }

private:
    struct DrawnPicture {
        std::shared_ptr<const std::vector<std::uint8_t>> bytes;
        std::size_t hash = 0;
        std::shared_ptr<wk::Image> image;
        std::uint64_t lastUse = 0;
    };
    void finish(std::uint64_t decode);
    DrawnPicture* findDrawn(std::span<const std::uint8_t> bytes, std::size_t hash, int width, int height, bool alpha);
    void rememberDrawn(std::shared_ptr<const std::vector<std::uint8_t>> bytes, std::size_t hash,
                       std::shared_ptr<wk::Image> image);

    GameSupport* gameSupport_;
    Poster poster_;
    std::uint64_t nextDecode_ = 0;
    // Each running decode and the texture it is to fill, held weakly.
    std::map<std::uint64_t, std::weak_ptr<wk::Texture>> decodes_;
    wk::ImageMatrix LV1_loadBitmapDataCompleteHandler_;
    std::vector<DrawnPicture> drawn_;
    std::uint64_t useClock_ = 0;
};
