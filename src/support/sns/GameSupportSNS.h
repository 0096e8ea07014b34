#pragma once

#include <string>

class GameSupport;

// Posting photos and videos: the post buttons and the post status.
class GameSupportSNS {
public:
    explicit GameSupportSNS(GameSupport* gameSupport) : gameSupport_(gameSupport) {}
    virtual ~GameSupportSNS() = default;

    GameSupportSNS(const GameSupportSNS&) = delete;
    GameSupportSNS& operator=(const GameSupportSNS&) = delete;

    virtual void notifyResize() {}
    virtual void showSNSBtn() {}
    virtual void hideSNSBtn() {}

    const std::string& postStatus() const { return postStatus_; }
    void setPostStatus(std::string status) { postStatus_ = std::move(status); }

protected:
    GameSupport* gameSupport_;
    std::string postStatus_ = "none";
};
