#pragma once

#include "core/partition/GamePartition3D.h"
#include "game/GameInfoManager.h"
#include "platform/assetload/AssetLoader.h"
#include "platform/assetpack/AssetPack.h"
#include "platform/core/PlatformError.h"
#include "platform/scene/MaterialSetting.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Scene.h"
#include "platform/display/TextBlock.h"
#include "support/asset/GameSupportBitmapTexture.h"
#include "tests/world/WorldTestSupport.h"

#include <functional>
#include <map>
#include <optional>
#include <set>

namespace catalogue {

inline wk::AssetPack& pack() {
    static std::unique_ptr<wk::AssetPack> p = wk::AssetPack::open(WK_ASSET_PACK);
    return *p;
}

// Engine file names (".awd", ".atf") map to the generated ".glb" and ".png" files.
inline std::string generatedName(const std::string& requested) {
    const auto dot = requested.rfind('.');
    const std::string ext = dot == std::string::npos ? "" : requested.substr(dot);
    if (ext == ".awd") return requested.substr(0, dot) + ".glb";
    if (ext == ".atf") return requested.substr(0, dot) + ".png";
    return requested;
}

// A store that answers assets by id, reads story files (one may be made unreadable) and
// decodes pictures through a queue the test drains, as the frame loop would.
class CatalogueSupport : public AssetMemorySupport {
public:
    explicit CatalogueSupport(MainGame* game) : AssetMemorySupport(game), decoder(this) {
        decoder.setPoster([this](std::function<void()> f) { pendingDecodes.push_back(std::move(f)); });
    }
    void loadObject(const std::string& path, wk::Bytes& buffer) override {
        if (unreadable.count(path)) throw wk::PlatformError("Cannot read " + path);
        AssetMemorySupport::loadObject(path, buffer);
    }
    void loadBitmapTexture(const wk::Bytes& bytes, const std::shared_ptr<wk::Texture>& texture,
                           const std::string& name = {}, bool bFreshCanvas = false) override {
        decoder.loadBitmapTexture(bytes, texture, name, bFreshCanvas);
    }
    void runDecodes() {
        auto q = std::move(pendingDecodes);
        pendingDecodes.clear();
        for (auto& f : q) f();
    }
    GameSupportBitmapTexture decoder;
    std::vector<std::function<void()>> pendingDecodes;
    std::set<std::string> unreadable;
};

class CatalogueGame : public TestGame {
public:
    explicit CatalogueGame(CallLog* log) : TestGame(log) { gameSupport_ = std::make_unique<CatalogueSupport>(this); }
    CatalogueSupport& store() { return static_cast<CatalogueSupport&>(*gameSupport()); }
};

// Parses one requested file from the generated pack into a store's assets; what failed.
inline std::string loadFromPack(std::map<std::string, EngineAsset>& assets, const std::string& uri) {
    std::string failures;
    const auto bytes = pack().read(generatedName(uri));
    if (!bytes) return uri + " ";
    wk::AssetLoader loader;
    loader.textureParsed.connect([&](const std::string& n, const auto& t) { assets[wk::AssetLoader::assetId(n)] = EngineAsset(t); });
    loader.geometryParsed.connect([&](const std::string& n, const auto& g) { assets[wk::AssetLoader::assetId(n)] = EngineAsset(g); });
    loader.skeletonParsed.connect([&](const std::string& n, const auto& s) { assets[wk::AssetLoader::assetId(n)] = EngineAsset(s); });
    loader.clipParsed.connect([&](const std::string& n, const auto& c) { assets[wk::AssetLoader::assetId(n)] = EngineAsset(c); });
    loader.loadFailed.connect([&](const std::string&, const std::string& m) { failures += m + " "; });
    loader.load(uri, *bytes);
    loader.deliverPending();
    return failures;
}

// A running test level with a partition, whose objects' requested files come from the
// generated pack.
struct CatalogueWorld {
    CallLog log;
    wk::Stage stage{160, 120};
    CatalogueGame game{&log};

    CatalogueWorld() {
        stage.root().addChild(game);
        game.placeOnStage(stage);
        for (int i = 0; i < 10 && !(game.currentGameLevel() && game.currentGameLevel()->renderCount() > 0); ++i)
            stage.step();
        level().installPartition(std::make_unique<GamePartition3D>(
            std::vector<GamePartitionLayer>{GamePartitionLayer(0, 0, 0, 81920, 10, 10, 10)}));
    }
    ~CatalogueWorld() { stage.root().removeChild(game); }

    GameLevel& level() { return *game.currentGameLevel(); }
    CatalogueSupport& store() { return game.store(); }

    // Loads every requested file not loaded yet; the names of files that failed.
    std::string loadRequested() {
        std::string failures;
        for (const std::string& uri : store().requested) {
            const std::string id = wk::AssetLoader::assetId(uri);
            if (loaded_.count(id)) continue;
            loaded_.insert(id);
            ++fileLoads[id];
            failures += loadFromPack(store().assets, uri);
        }
        return failures;
    }

    // Constructs the object, loads its files and bears it as the level would.
    template <class T, class... Args>
    T* add(Args&&... args) {
        auto o = std::make_unique<T>(std::forward<Args>(args)..., &level());
        T* raw = o.get();
        loadRequested();
        level().gameObjectManager()->registerThenBirth(std::move(o));
        return raw;
    }
    // Registers and bears an object whose files are loaded first (a shared element).
    void bear(std::unique_ptr<GameObject> o) {
        loadRequested();
        level().gameObjectManager()->registerThenBirth(std::move(o));
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) stage.step();
    }
    std::string message() { return game.gameInfoManager()->messageTextField()->text(); }

    std::map<std::string, int> fileLoads;

private:
    std::set<std::string> loaded_;
};

inline const wk::Texture* textureOf(const wk::Mesh& m, std::size_t part) {
    return m.part(part).setting ? m.part(part).setting->texture : nullptr;
}

}  // namespace catalogue
