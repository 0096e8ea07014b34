#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wk::assetgen {

// One generated file: its final name in the pack and its bytes.
struct OutputFile {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

using OutputFiles = std::vector<OutputFile>;

}  // namespace wk::assetgen
