#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wk {

// Builds an asset archive for AssetPack in memory and writes it in one go.
class AssetPackWriter {
public:
    // Throws PlatformError for an invalid (non-flat) or duplicate name.
    void add(const std::string& name, std::vector<std::uint8_t> bytes);
    // Adds a file from disk under the given name; throws PlatformError naming the file.
    void addFile(const std::string& name, const std::string& filePath);

    std::size_t count() const { return entries_.size(); }

    // Writes to a temporary file beside the target and renames it into place.
    void write(const std::string& path) const;

private:
    struct Entry {
        std::string name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Entry> entries_;
};

}  // namespace wk
