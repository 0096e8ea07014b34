#include "GeneratedHumanAssets.h"

#include "tests/platform/render3d/RenderFixture.h"

#include "animators/CustomAnimAliases.h"
#include "animators/CustomAnimFile.h"
#include "platform/anim/SkeletonClipNode.h"
#include "platform/bytes/Bytes.h"

#include "platform/image/ImageCodec.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

using namespace humantest;

// The generated Ada walking on "anim_human_walk", seen from her side: two snapshots 240 ms apart
// differ where her legs are, and her head stays where it was.
TEST(HumanWalkRender, LegsMoveBetweenSnapshots) {
    WK_REQUIRE_GL();
    HumanWorld w(false);
    std::vector<std::shared_ptr<wk::Geometry>> geometries;
    ASSERT_TRUE(loadHumanAssets(w, "g_ada.glb", &geometries));
    w.bear();
    const EngineAsset* skel = w.game.store().getAsset("skel_ada");
    const EngineAsset* pose = w.game.store().getAsset("anim_ada_pose");
    ASSERT_TRUE(skel && skel->skeleton() && pose && pose->clip());
    HumanPlayerSkeletonAnimator animator(w.human("Ada"), skel->skeleton(), pose->clip()->frames.at(0));

    Frame frame;
    frame.width = 120;
    frame.height = 160;
    frame.camera.setPosition({0, 90, -260});
    wk::DirectionalLight light({0, 0, 1});
    light.ambient = 0.4;
    light.diffuse = 0.6;
    wk::LightSet lights({&light});
    wk::Material material;
    material.lightPicker = &lights;
    std::vector<std::unique_ptr<wk::Mesh>> meshes;
    for (const auto& g : geometries) {
        if (g->part(0).jointIndices.empty()) continue;
        auto m = std::make_unique<wk::Mesh>(g.get(), &material);
        m->setSkeleton(skel->skeleton());
        m->setRotation({0, 90, 0});  // walking toward +x, across the view
        animator.addMesh(m.get());
        frame.scene.attach(*m);
        meshes.push_back(std::move(m));
    }
    ASSERT_FALSE(meshes.empty());

    for (int i = 0; i < 10; ++i) animator.anim_BaseClip("anim_human_walk", 1.25);
    ASSERT_EQ(animator.getBaseClip()->name(), "anim_human_walk");
    const auto first = frame.render();
    for (int i = 0; i < 6; ++i) animator.anim_BaseClip("anim_human_walk", 1.25);
    const auto second = frame.render();

    if (const char* out = std::getenv("WK_DUMP_WALK")) {
        for (const auto* image : {first.get(), second.get()}) {
            const std::vector<std::uint8_t> png = wk::ImageCodec::encodePng(*image);
            std::ofstream(std::string(out) + (image == first.get() ? "1.png" : "2.png"), std::ios::binary)
                .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        }
    }
    glm::dvec3 knee, head;
    ASSERT_TRUE(animator.getSceneSkeletonTranslation(HumanSkeletonConst::SKELETONID_LSHIN, *meshes[0], knee));
    ASSERT_TRUE(animator.getSceneSkeletonTranslation(HumanSkeletonConst::SKELETONID_HEAD, *meshes[0], head));
    const int legTop = frame.pixelOf({0, knee.y + 20, 0}).y;
    const int headRow = frame.pixelOf(head).y;
    int legDiffs = 0, headDiffs = 0, bodyPixels = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const std::uint32_t a = first->getPixel32(x, y) & 0xFFFFFF, b = second->getPixel32(x, y) & 0xFFFFFF;
            if (a != frame.background) ++bodyPixels;
            if (a == b) continue;
            if (y >= legTop) ++legDiffs;
            if (std::abs(y - headRow) <= 3) ++headDiffs;
        }
    }
    EXPECT_GT(bodyPixels, 400);
    EXPECT_GT(legDiffs, 40) << "leg rows from " << legTop;
    EXPECT_LT(headDiffs, legDiffs / 4);
}

// The embedded default file the generator writes is one this set loads whole.
TEST(HumanWalkRender, EmbeddedDefaultClipsLoadWhole) {
    const std::optional<std::vector<std::uint8_t>> bytes = humantest::pack().read("humanplayer_customanim.dat");
    ASSERT_TRUE(bytes);
    registerCustomAnimAliases();
    wk::Bytes b;
    b.writeBytes(bytes->data(), bytes->size());
    b.setPosition(0);
    const CustomAnimFile::Read read = CustomAnimFile::fromValue(b.readAmf(), 21);
    EXPECT_TRUE(read.skipped.empty());
    ASSERT_EQ(read.clips.size(), 2u);
    EXPECT_EQ(read.clips[0]->name(), "GangnamStyle_SampleAction1");
    EXPECT_EQ(read.clips[1]->name(), "Clapping_SampleAction2");
    EXPECT_EQ(read.clips[0]->durations().back(), 0u);
}

}  // namespace
