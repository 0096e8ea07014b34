#pragma once

class GameSupport;

// Picking a picture from the device for the custom material tool.
class GameSupportLocalImage {
public:
    explicit GameSupportLocalImage(GameSupport* gameSupport) : gameSupport_(gameSupport) {}
    virtual ~GameSupportLocalImage() = default;

    GameSupportLocalImage(const GameSupportLocalImage&) = delete;
    GameSupportLocalImage& operator=(const GameSupportLocalImage&) = delete;

    virtual void requestLocalImage() {}

protected:
    GameSupport* gameSupport_;
};
