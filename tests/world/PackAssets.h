#pragma once

#include "platform/assetload/AssetLoader.h"
#include "platform/assetpack/AssetPack.h"
#include "support/asset/EngineAsset.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

// The asset pack the build generated, and its files parsed into a test store's assets.
namespace packassets {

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

using GeometrySeen = std::function<void(const std::string& id, const std::shared_ptr<wk::Geometry>&)>;

// Parses a file of the pack into `assets` by id, each geometry also shown to `seen`. The
// failures, each ending "; ": none when the file is there and parsed whole.
inline std::string load(std::map<std::string, EngineAsset>& assets, const std::string& file,
                        const GeometrySeen& seen = {}) {
    const auto bytes = pack().read(file);
    if (!bytes) return file + " is not in the pack; ";
    wk::AssetLoader loader;
    loader.textureParsed.connect([&](const std::string& id, const auto& t) { assets[id] = EngineAsset(t); });
    loader.geometryParsed.connect([&](const std::string& id, const std::shared_ptr<wk::Geometry>& g) {
        assets[id] = EngineAsset(g);
        if (seen) seen(id, g);
    });
    loader.skeletonParsed.connect([&](const std::string& id, const auto& s) { assets[id] = EngineAsset(s); });
    loader.clipParsed.connect([&](const std::string& id, const auto& c) { assets[id] = EngineAsset(c); });
    std::string failures;
    loader.loadFailed.connect([&](const std::string&, const std::string& m) { failures += m + "; "; });
    loader.load(file, *bytes);
    loader.deliverPending();
    return failures;
}

}  // namespace packassets
