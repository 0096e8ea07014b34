#pragma once

#include "platform/image/PixelGeometry.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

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
    void loadBitmapTexture(const wk::Bytes& bytes, const std::shared_ptr<wk::Texture>& texture,
                           const std::string& name = {});

    // Draws a decoded picture (sides above 0) scaled to cover canvas; returns the matrix used.
    static wk::ImageMatrix drawPicture(const wk::Image& picture, wk::Image& canvas);

    void setPoster(Poster poster) { poster_ = std::move(poster); }
    std::size_t runningDecodes() const { return decodes_.size(); }

private:
    void finish(std::uint64_t decode);

    GameSupport* gameSupport_;
    Poster poster_;
    std::uint64_t nextDecode_ = 0;
    // Each running decode and the texture it is to fill, held weakly.
    std::map<std::uint64_t, std::weak_ptr<wk::Texture>> decodes_;
    wk::ImageMatrix LV1_loadBitmapDataCompleteHandler_;
};
