#include "GeneratedHumanAssets.h"

#include "tests/platform/render3d/RenderFixture.h"

#include "platform/image/ImageCodec.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

using namespace humantest;

// The generated Ada, standing, moves her right hand by IK to a point beside her head: her arm
// then covers that point's pixel, which showed the background before.
TEST(HumanPosingRender, HandMovedBesideTheHeadShowsThere) {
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
    frame.camera.setPosition({0, 110, -300});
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
        animator.addMesh(m.get());
        frame.scene.attach(*m);
        meshes.push_back(std::move(m));
    }
    ASSERT_FALSE(meshes.empty());
    for (int i = 0; i < 3; ++i) animator.anim_BaseClip("anim_human_stand");

    const double L = animator.refSkeletonBoneLength_v[1];
    glm::dvec3 head;
    ASSERT_TRUE(animator.getJointModelPosition(HumanSkeletonConst::SKELETONID_HEAD, head));
    const glm::dvec3 point = head + glm::dvec3(0.3 * L, 0.05 * L, 0.1 * L);  // the mesh stands at the origin
    const glm::ivec2 pixel = frame.pixelOf(point);
    ASSERT_TRUE(pixel.x >= 0 && pixel.x < frame.width && pixel.y >= 0 && pixel.y < frame.height);

    const auto before = frame.render();
    animator.setDeltaSkelPose_BoneIK_MoveTo(HumanSkeletonConst::SKELETONID_RHAND, point);
    const auto after = frame.render();
    if (const char* out = std::getenv("WK_DUMP_POSING")) {
        for (const auto* image : {before.get(), after.get()}) {
            const std::vector<std::uint8_t> png = wk::ImageCodec::encodePng(*image);
            std::ofstream(std::string(out) + (image == before.get() ? "1.png" : "2.png"), std::ios::binary)
                .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        }
    }
    glm::dvec3 hand;
    ASSERT_TRUE(animator.getJointModelPosition(HumanSkeletonConst::SKELETONID_RHAND, hand));
    EXPECT_LT(glm::length(hand - point), 0.01 * L);
    EXPECT_EQ(before->getPixel32(pixel.x, pixel.y) & 0xFFFFFF, frame.background);
    EXPECT_NE(after->getPixel32(pixel.x, pixel.y) & 0xFFFFFF, frame.background);
}

}  // namespace
