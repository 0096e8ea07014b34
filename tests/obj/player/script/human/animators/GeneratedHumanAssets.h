#pragma once

#include "HumanTestSupport.h"

#include "tests/world/PackAssets.h"

#include <optional>

// The generated asset pack of the build, as a human level loads it.
namespace humantest {

using packassets::pack;

// Parses a generated file into the world's assets by id; the geometries but the paths also into
// `geometries`.
inline std::string loadInto(HumanWorld& w, const std::string& file, std::vector<std::shared_ptr<wk::Geometry>>* geometries = nullptr) {
    packassets::GeometrySeen seen;
    if (geometries)
        seen = [geometries](const std::string& id, const std::shared_ptr<wk::Geometry>& g) {
            if (id.find("path") == std::string::npos) geometries->push_back(g);
        };
    return packassets::load(w.game.store().assets, file, seen);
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
