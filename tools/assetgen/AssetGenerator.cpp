#include "AssetGenerator.h"

#include "Characters.h"
#include "MarkerIcons.h"
#include "EmbeddedFiles.h"
#include "ForumArt.h"
#include "PropKit.h"
#include "Textures.h"

#include "platform/assetpack/AssetPackWriter.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>

namespace wk::assetgen {

// Axis decision: every coordinate is written in the game's left-handed model frame (y up,
// z forward, x right) with no axis conversion here or in the loader. Front faces are wound
// clockwise seen from the front in that frame, which the renderer culls on. Standard glTF
// viewers therefore show these files mirrored in x.
OutputFiles AssetGenerator::generateAll() {
    OutputFiles out;
    Characters::buildClips(out);
    Characters::buildModels(out);
    Props::buildScenery(out);
    Props::buildBuildings(out);
    Props::buildLaunchSite(out);
    Props::buildSmallProps(out);
    Props::buildAnimatedProps(out);
    Textures::build(out);
    EmbeddedFiles::build(out);
    MarkerIcons::build(out);
    ForumArt::build(out);
    std::sort(out.begin(), out.end(), [](const OutputFile& a, const OutputFile& b) { return a.name < b.name; });
    std::set<std::string> seen;
    for (const OutputFile& f : out)
        if (!seen.insert(f.name).second) throw std::logic_error("generated twice: " + f.name);
    return out;
}

void AssetGenerator::write(const OutputFiles& files, const std::string& folder, const std::string& packPath) {
    namespace fs = std::filesystem;
    fs::create_directories(folder);
    AssetPackWriter pack;
    for (const OutputFile& f : files) {
        const fs::path target = fs::path(folder) / f.name;
        const fs::path temp = fs::path(folder) / (f.name + ".tmp");
        {
            std::ofstream o(temp, std::ios::binary | std::ios::trunc);
            o.write(reinterpret_cast<const char*>(f.bytes.data()), static_cast<std::streamsize>(f.bytes.size()));
            if (!o) throw std::runtime_error("cannot write " + temp.string());
        }
        fs::rename(temp, target);
        pack.add(f.name, f.bytes);
    }
    if (fs::path(packPath).has_parent_path()) fs::create_directories(fs::path(packPath).parent_path());
    pack.write(packPath);
}

}  // namespace wk::assetgen
