#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace wk {

// Read side of the game's asset archive: one file holding every generated asset and embedded
// default file under its flat name. Opening reads only the index; bytes are read on request.
class AssetPack {
public:
    // Throws PlatformError naming the file when it is missing, truncated or malformed.
    static std::unique_ptr<AssetPack> open(const std::string& path);

    ~AssetPack();
    AssetPack(const AssetPack&) = delete;
    AssetPack& operator=(const AssetPack&) = delete;

    const std::string& path() const { return path_; }

    // Names in the order they were packed.
    const std::vector<std::string>& names() const { return names_; }
    bool contains(std::string_view name) const;
    std::optional<std::uint64_t> sizeOf(std::string_view name) const;

    // A fresh copy of the entry's bytes, or nothing when the name is not packed (exact match).
    // Throws PlatformError when the file cannot be read any more.
    std::optional<std::vector<std::uint8_t>> read(std::string_view name) const;

private:
    struct Entry {
        std::uint64_t offset = 0;
        std::uint64_t size = 0;
    };

    AssetPack(std::string path, int fd);
    const Entry* find(std::string_view name) const;

    std::string path_;
    int fd_ = -1;
    std::vector<std::string> names_;
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace wk
