#pragma once

#include "GeneratedHumanAssets.h"

#include "tests/platform/render3d/RenderFixture.h"

#include "platform/image/ImageCodec.h"

#include <cstdlib>
#include <fstream>

namespace humantest {

// A generated character's skinned pieces, lit, in an offscreen frame of 120 x 160, driven by the
// character's own animator over the level's shared set.
struct RenderedHuman {
    HumanWorld w{false};
    std::vector<std::shared_ptr<wk::Geometry>> geometries;
    Frame frame;
    wk::DirectionalLight light{{0, 0, 1}};
    wk::LightSet lights{{&light}};
    wk::Material material;
    std::vector<std::unique_ptr<wk::Mesh>> meshes;
    std::unique_ptr<HumanPlayerSkeletonAnimator> animator;

    // `base` is a character base name such as "ada"; the meshes take `rotation` (degrees).
    RenderedHuman(const std::string& base, const std::string& uniqueName, const glm::dvec3& rotation = glm::dvec3(0)) {
        if (!loadHumanAssets(w, "g_" + base + ".glb", &geometries)) return;
        w.bear();
        const EngineAsset* skel = w.game.store().getAsset("skel_" + base);
        const EngineAsset* pose = w.game.store().getAsset("anim_" + base + "_pose");
        if (!skel || !skel->skeleton() || !pose || !pose->clip()) return;
        animator = std::make_unique<HumanPlayerSkeletonAnimator>(w.human(uniqueName), skel->skeleton(), pose->clip()->frames.at(0));
        frame.width = 120;
        frame.height = 160;
        light.ambient = 0.4;
        light.diffuse = 0.6;
        material.lightPicker = &lights;
        for (const auto& g : geometries) {
            if (g->part(0).jointIndices.empty()) continue;
            auto m = std::make_unique<wk::Mesh>(g.get(), &material);
            m->setSkeleton(skel->skeleton());
            m->setRotation(rotation);
            animator->addMesh(m.get());
            frame.scene.attach(*m);
            meshes.push_back(std::move(m));
        }
    }
    bool ok() const { return animator && !meshes.empty(); }

    // Writes the snapshots as PNGs named by the variable's prefix and 1, 2, ..., when it is set.
    static void dump(const char* variable, std::initializer_list<const wk::Image*> images) {
        const char* out = std::getenv(variable);
        if (!out) return;
        int n = 0;
        for (const wk::Image* image : images) {
            const std::vector<std::uint8_t> png = wk::ImageCodec::encodePng(*image);
            std::ofstream(std::string(out) + std::to_string(++n) + ".png", std::ios::binary)
                .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        }
    }
};

}  // namespace humantest
