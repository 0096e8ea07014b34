#pragma once

#include "support/asset/IEmbedAssetList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace wk {
class AssetPack;
}

// The product's embedded engine assets on desktop: one loader context over the asset pack,
// holding every asset file's bytes for the whole run, answered by file name or asset id.
class EmbedAssetList_wander_kite_desktop : public IEmbedAssetList {
public:
    // An asset file missing from the pack is answered as no bytes, so the level that asks for it
    // names it and goes on without it; missingFiles() lists them. A missing picture throws
    // PlatformError naming the pack and the file.
    explicit EmbedAssetList_wander_kite_desktop(const wk::AssetPack& pack);
    ~EmbedAssetList_wander_kite_desktop() override;

    const AssetLoaderContext* getAssetLoaderContext() const override;
    // The packed names of the asset files the pack lacks, in table order.
    const std::vector<std::string>& missingFiles() const { return missing_; }
    // One line naming the pack and the files it lacks; empty when it lacks none.
    std::string missingMessage() const;

private:
    class Context;
    std::vector<std::string> missing_;  // filled while context_ is made
    std::string packPath_;
    std::unique_ptr<Context> context_;
};
