#pragma once

#include "platform/assetpack/AssetPack.h"

#include <tiny_gltf.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

// Shared access to the pack the build generated, and small readers for its files.
namespace generated {

inline wk::AssetPack& pack() {
    static std::unique_ptr<wk::AssetPack> p = wk::AssetPack::open(WK_ASSET_PACK);
    return *p;
}

inline std::vector<std::uint8_t> bytes(const std::string& name) {
    auto b = pack().read(name);
    return b ? *b : std::vector<std::uint8_t>{};
}

inline std::vector<std::string> fixtureLines(const std::string& file) {
    std::ifstream in(std::filesystem::path(WK_ASSETGEN_FIXTURES) / file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

// Engine names (".awd", ".atf") map to the generated ".glb" and ".png" files.
inline std::string generatedName(const std::string& listed) {
    const auto dot = listed.rfind('.');
    const std::string ext = listed.substr(dot);
    if (ext == ".awd") return listed.substr(0, dot) + ".glb";
    if (ext == ".atf") return listed.substr(0, dot) + ".png";
    return listed;
}

inline bool loadModel(const std::string& name, tinygltf::Model& model, std::string& error) {
    const auto b = bytes(name);
    tinygltf::TinyGLTF loader;
    std::string warn;
    return loader.LoadBinaryFromMemory(&model, &error, &warn, b.data(), static_cast<unsigned>(b.size()));
}

}  // namespace generated
