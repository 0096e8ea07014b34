#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// Maps asset file names to the embedded bytes the engine loader parses.
class AssetLoaderContext {
public:
    virtual ~AssetLoaderContext() = default;
    // The bytes of the file a requested name stands for (the name itself, or another file of the
    // same id); empty when the game ships no such file.
    virtual std::span<const std::uint8_t> bytesFor(std::string_view fileName) const = 0;
};

// The product's embedded engine assets.
class IEmbedAssetList {
public:
    virtual ~IEmbedAssetList() = default;
    virtual const AssetLoaderContext* getAssetLoaderContext() const = 0;
};
