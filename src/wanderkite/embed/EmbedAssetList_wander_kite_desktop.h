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
    // Throws PlatformError naming the pack and the file when an asset file is missing from it.
    explicit EmbedAssetList_wander_kite_desktop(const wk::AssetPack& pack);
    ~EmbedAssetList_wander_kite_desktop() override;

    const AssetLoaderContext* getAssetLoaderContext() const override;

private:
    class Context;
    std::unique_ptr<Context> context_;
};
