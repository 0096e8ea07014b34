#pragma once

#include <cstdint>
#include <string_view>

namespace wk::assetpack_format {

// Layout (all integers little-endian):
//   "WKPACK01"  magic, 8 bytes
//   u32         entry count
//   per entry:  u16 name length, name bytes, u64 offset, u64 size
//   data        the entries' bytes, at their offsets from the start of the file
inline constexpr std::string_view kMagic = "WKPACK01";
inline constexpr std::uint32_t kMaxEntries = 100000;
inline constexpr std::size_t kMaxNameLength = 255;

// Flat names only: the pack is keyed by plain file names, never paths.
inline bool isValidName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameLength || name == "." || name == "..") return false;
    for (const char c : name) {
        if (c == '/' || c == '\\' || c == '\0') return false;
    }
    return true;
}

}  // namespace wk::assetpack_format
