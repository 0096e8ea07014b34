/*
 * Collects asset requests by id and turns them into parsed assets in one round. requestAsset only
 * notes what is wanted; executeAssetRequest then retires what nobody asked for, keeps what is
 * already in memory and starts a loader for each remaining id. The loaders' signals fill asset_o_,
 * and each end of file removes its request. The end of file that leaves request_o_ empty reports
 * ready, while a round that starts no loader reports ready itself.
 */
#include "support/asset/GameSupportAsset.h"

#include "game/GameInfoManager.h"
#include "game/MainGame.h"
#include "platform/assetload/AssetLoader.h"
#include "platform/text/Html.h"
#include "support/asset/IEmbedAssetList.h"
#include "support/core/GameSupport.h"

namespace {
constexpr unsigned kParseThreads = 4;
}

GameSupportAsset::GameSupportAsset(GameSupport* gameSupport, const IEmbedAssetList* embedAssetList)
    : gameSupport_(gameSupport), embedAssetList_(embedAssetList) {}

// Defined here because the header only forward-declares wk::AssetLoader, and the unique_ptr
// members need the complete type to delete their loaders.
GameSupportAsset::~GameSupportAsset() = default;

std::string GameSupportAsset::assetId(std::string_view name) { return wk::AssetLoader::assetId(name); }

void GameSupportAsset::requestAsset(const std::string& uri) {
    const std::string id = assetId(uri);
    // The first request for an id wins. Ids drop folder and extension, so after a/tree.png a
    // request for b/tree.jpg adds nothing.
    if (request_o_.count(id) != 0) return;
    request_o_.emplace(id, Request{uri, nullptr});
}

void GameSupportAsset::executeAssetRequest() {
    finished_.clear();
    for (auto it = asset_o_.begin(); it != asset_o_.end();) {
        if (request_o_.count(it->first) != 0) {
            ++it;
            continue;
        }
        // Moved rather than destroyed, since the level being left may still draw with it until
        // releaseRetired.
        retired_.push_back(std::move(it->second));
        it = asset_o_.erase(it);
    }

    LV1_executeAssetRequest_.clear();
    bool started = false;
    std::vector<wk::AssetLoader::Job> jobs;
    const AssetLoaderContext* context = embedAssetList_ ? embedAssetList_->getAssetLoaderContext() : nullptr;
    for (auto& [id, request] : request_o_) {
        if (asset_o_.count(id) != 0) {
            // Only noted here: erasing from request_o_ inside this loop would invalidate the
            // iterator it stands on.
            LV1_executeAssetRequest_.push_back(id);
            continue;
        }
        started = true;
        request.loader = std::make_unique<wk::AssetLoader>(poster_);
        wk::AssetLoader& loader = *request.loader;
        // Stored under the name the loader reports, not the requested uri, and an asset already
        // held under that id is replaced. The slots below copy this lambda because they outlive
        // the loop pass.
        auto store = [this](const std::string& name, EngineAsset asset) { asset_o_[assetId(name)] = std::move(asset); };
        loader.textureParsed.connect([store](const std::string& n, const auto& t) { store(n, EngineAsset(t)); });
        loader.geometryParsed.connect([store](const std::string& n, const auto& g) { store(n, EngineAsset(g)); });
        loader.skeletonParsed.connect([store](const std::string& n, const auto& s) { store(n, EngineAsset(s)); });
        loader.clipParsed.connect([store](const std::string& n, const auto& c) { store(n, EngineAsset(c)); });
        loader.loadFailed.connect([this](const std::string& file, const std::string& message) {
            assetFailed.emit(file);
            if (GameInfoManager* info = gameSupport_->game()->gameInfoManager())
                info->setRenderDialog(wk::escapeHtml(message));
        });
        // The slot needs its own copy of the id, as onEndOfFile erases the map entry that id
        // refers to.
        const std::string key = id;
        loader.endOfFile.connect([this, key](const std::string&) { onEndOfFile(key); });

        // A file the game does not ship parses as broken, which still ends the file.
        const std::span<const std::uint8_t> bytes = context ? context->bytesFor(request.uri) : std::span<const std::uint8_t>();
        jobs.push_back({&loader, request.uri, bytes});
    }
    // A level's files are many and independent: they are parsed side by side.
    wk::AssetLoader::loadAll(jobs, kParseThreads);
    // The jobs hold raw loader pointers. They stay valid while requests are erased in this loop,
    // because onEndOfFile moves each loader into finished_.
    if (!poster_)
        for (const wk::AssetLoader::Job& job : jobs) job.loader->deliverPending();
    for (const std::string& id : LV1_executeAssetRequest_) request_o_.erase(id);
    // With no loader started, no end of file will ever come, so ready must be reported here. This
    // also covers a round without requests.
    if (!started) notifyReady();
}

void GameSupportAsset::onEndOfFile(const std::string& id) {
    auto it = request_o_.find(id);
    if (it == request_o_.end()) return;
    // The loader must leave the request before the erase, which would otherwise destroy it while
    // its own signal is still running.
    finished_.push_back(std::move(it->second.loader));
    request_o_.erase(it);
    if (request_o_.empty()) notifyReady();
}

void GameSupportAsset::notifyReady() { gameSupport_->game()->notifyLevelAssetReady(); }

// The pointer leads into asset_o_. Adding other assets leaves it valid, but a later
// executeAssetRequest may retire the asset and erase the entry.
const EngineAsset* GameSupportAsset::getAsset(std::string_view uriOrName) const {
    auto it = asset_o_.find(assetId(uriOrName));
    return it == asset_o_.end() ? nullptr : &it->second;
}

bool GameSupportAsset::hasAsset(std::string_view uri) const { return asset_o_.count(assetId(uri)) != 0; }

void GameSupportAsset::setAsset(std::string_view uri, EngineAsset asset) { asset_o_[assetId(uri)] = std::move(asset); }

std::vector<std::uint8_t> GameSupportAsset::embeddedPicture(MainGame* game, const std::string& fileName) {
    GameSupport* support = game ? game->gameSupport() : nullptr;
    const GameSupportAsset* assets = support ? support->gameSupportAsset() : nullptr;
    const IEmbedAssetList* list = assets ? assets->embedAssetList() : nullptr;
    const AssetLoaderContext* context = list ? list->getAssetLoaderContext() : nullptr;
    if (!context) return {};
    const auto bytes = context->bytesFor(fileName);
    return {bytes.begin(), bytes.end()};
}
