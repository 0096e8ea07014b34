#pragma once

#include "platform/core/Signal.h"
#include "support/asset/EngineAsset.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace wk {
class AssetLoader;
}

class GameSupport;
class MainGame;
class IEmbedAssetList;

// Engine assets by id (the file or asset name without folder and extension). Objects request
// files while a level is built, the level executes the requests, and the application object is
// told once when every requested file has been parsed. What the next level asks for again by
// the same id is kept in memory across the switch.
class GameSupportAsset {
public:
    using Poster = std::function<void(std::function<void()>)>;

    GameSupportAsset(GameSupport* gameSupport, const IEmbedAssetList* embedAssetList);
    virtual ~GameSupportAsset();

    GameSupportAsset(const GameSupportAsset&) = delete;
    GameSupportAsset& operator=(const GameSupportAsset&) = delete;

    virtual void requestAsset(const std::string& uri);
    virtual void executeAssetRequest();
    const EngineAsset* getAsset(std::string_view uriOrName) const;
    bool hasAsset(std::string_view uri) const;
    void setAsset(std::string_view uri, EngineAsset asset);

    // Loader notices run through this; the game posts them to the stage's main queue.
    void setPoster(Poster poster) { poster_ = std::move(poster); }
    // A file that could not be loaded; the level switch goes on without it.
    wk::Signal<const std::string&> assetFailed;

    static std::string assetId(std::string_view name);
    const IEmbedAssetList* embedAssetList() const { return embedAssetList_; }
    // The bytes of a 2D picture the screens draw themselves, from the game's embedded assets;
    // empty when the game ships no such file.
    static std::vector<std::uint8_t> embeddedPicture(MainGame* game, const std::string& fileName);
    std::size_t requestCount() const { return request_o_.size(); }
    std::size_t assetCount() const { return asset_o_.size(); }
    // Frees the assets the last request round dropped. Until then the level being left, which
    // draws while the next one loads, still has them.
    void releaseRetired() { retired_.clear(); }
    std::size_t retiredCount() const { return retired_.size(); }

private:
    struct Request {
        std::string uri;
        std::unique_ptr<wk::AssetLoader> loader;
    };

    void onEndOfFile(const std::string& id);
    void notifyReady();

    GameSupport* gameSupport_;
    const IEmbedAssetList* embedAssetList_;
    Poster poster_;
    std::map<std::string, EngineAsset, std::less<>> asset_o_;
    std::map<std::string, Request, std::less<>> request_o_;
    std::vector<std::string> LV1_executeAssetRequest_;
    std::vector<EngineAsset> retired_;
    // Loaders whose file has ended; freed at the next request round, never inside their own notice.
    std::vector<std::unique_ptr<wk::AssetLoader>> finished_;
};
