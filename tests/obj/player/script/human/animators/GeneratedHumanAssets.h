#pragma once

#include "HumanTestSupport.h"

#include "platform/assetload/AssetLoader.h"
#include "platform/assetpack/AssetPack.h"

#include <optional>

// The generated asset pack of the build, as a human level loads it.
namespace humantest {

inline wk::AssetPack& pack() {
    static std::unique_ptr<wk::AssetPack> p = wk::AssetPack::open(WK_ASSET_PACK);
    return *p;
}

// Parses a generated file into the world's assets by id; the geometries also into `geometries`.
inline std::string loadInto(HumanWorld& w, const std::string& file, std::vector<std::shared_ptr<wk::Geometry>>* geometries = nullptr) {
    const std::optional<std::vector<std::uint8_t>> bytes = pack().read(file);
    if (!bytes) return file + " is not in the pack";
    wk::AssetLoader loader;
    auto& assets = w.game.store().assets;
    loader.textureParsed.connect([&](const std::string& id, const std::shared_ptr<wk::Texture>& t) { assets[id] = EngineAsset(t); });
    loader.geometryParsed.connect([&](const std::string& id, const std::shared_ptr<wk::Geometry>& g) {
        assets[id] = EngineAsset(g);
        if (geometries && id.find("path") == std::string::npos) geometries->push_back(g);
    });
    loader.skeletonParsed.connect([&](const std::string& id, const std::shared_ptr<wk::Skeleton>& s) { assets[id] = EngineAsset(s); });
    loader.clipParsed.connect([&](const std::string& id, const std::shared_ptr<wk::SkeletonClipData>& c) { assets[id] = EngineAsset(c); });
    std::string failure;
    loader.loadFailed.connect([&](const std::string&, const std::string& m) { failure = m; });
    loader.load(file, *bytes);
    loader.deliverPending();
    return failure;
}

// The shadow texture, the eleven human clips and one character file; false when any failed.
inline bool loadHumanAssets(HumanWorld& w, const std::string& characterFile,
                            std::vector<std::shared_ptr<wk::Geometry>>* geometries) {
    std::string failure = loadInto(w, "t_humanmockshadow.png") + loadInto(w, "anim_human_pose.glb");
    for (const char* clip : HumanPlayerCommonElement::STANDARD_CLIPS) failure += loadInto(w, std::string(clip) + ".glb");
    failure += loadInto(w, characterFile, geometries);
    if (!failure.empty()) std::fprintf(stderr, "%s\n", failure.c_str());
    return failure.empty();
}

}  // namespace humantest
