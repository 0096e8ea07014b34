#pragma once

class GameSupport;

// Decodes image bytes into bitmap textures.
class GameSupportBitmapTexture {
public:
    explicit GameSupportBitmapTexture(GameSupport* gameSupport) : gameSupport_(gameSupport) {}
    virtual ~GameSupportBitmapTexture() = default;

    GameSupportBitmapTexture(const GameSupportBitmapTexture&) = delete;
    GameSupportBitmapTexture& operator=(const GameSupportBitmapTexture&) = delete;

protected:
    GameSupport* gameSupport_;
};
