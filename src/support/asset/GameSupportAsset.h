#pragma once

#include <string>
#include <vector>

class GameSupport;

// Engine assets by file name: objects request them while a level is built, the level executes
// the requests, and the application object is told when every requested asset is ready.
class GameSupportAsset {
public:
    explicit GameSupportAsset(GameSupport* gameSupport) : gameSupport_(gameSupport) {}
    virtual ~GameSupportAsset() = default;

    GameSupportAsset(const GameSupportAsset&) = delete;
    GameSupportAsset& operator=(const GameSupportAsset&) = delete;

    virtual void requestAsset(const std::string& uri);
    virtual void executeAssetRequest();

    const std::vector<std::string>& pendingRequests() const { return request_v_; }

protected:
    GameSupport* gameSupport_;
    std::vector<std::string> request_v_;
};
