/*
 * Draws one box in each layer of the moon city from three cameras and reads back pixels to see
 * which box the level's partition let through. The boxes have their own plain colours on a black
 * background, so the pixel at a box's projected centre tells whether it was drawn.
 */
#include "tests/game/GameTestSupport.h"
#include "tests/platform/render3d/GlTestContext.h"

#include "level/mooncity/LevelMoonCity.h"
#include "platform/image/Image.h"
#include "platform/render3d/Renderer3D.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Material.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Primitives.h"
#include "platform/scene/Scene.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t kBackground = 0x000000;
constexpr std::uint32_t kUpper = 0xFF0000;
constexpr std::uint32_t kLower = 0x00FF00;

// The moon city's lower layer (5120 x 2560, up to 81920) and its upper one (from 102400) each
// hold a box. Cameras in the lower layer, between the two and in the upper layer look midway
// between the boxes, so both are in every view frustum and only the partition decides.
TEST(LevelMoonCityPartition, EachLayerIsDrawnOnlyFromItselfOrFromBetween) {
    // The level really renders here, so without a working GL context nothing below can be judged.
    ASSERT_TRUE(GlTestContext::instance().ok()) << GlTestContext::instance().error();
    CallLog log;
    TestGame game(&log);
    LevelMoonCity level("mooncity", &game, 5);
    level.setViewSize(160, 120);
    // No smoothing, so that pixels can be compared with exact colours.
    level.setAntiAlias(0);
    level.setBackgroundColor(kBackground);

    auto lowerGeometry = wk::Primitives::cube(1200, 1200, 1200);
    auto upperGeometry = wk::Primitives::cube(8000, 8000, 8000);
    wk::Material upperMaterial, lowerMaterial;
    upperMaterial.diffuseColor = kUpper;
    upperMaterial.bothSides = true;
    lowerMaterial.diffuseColor = kLower;
    lowerMaterial.bothSides = true;
    wk::Mesh upper(upperGeometry.get(), &upperMaterial);
    wk::Mesh lower(lowerGeometry.get(), &lowerMaterial);
    const glm::dvec3 upperAt(0, 104000, 100000), lowerAt(0, 80000, 600);
    upper.setPosition(upperAt);
    lower.setPosition(lowerAt);
    level.scene().attach(upper);
    level.scene().attach(lower);

    struct Case {
        const char* where;
        glm::dvec3 camera;
        bool upperDrawn, lowerDrawn;
    } cases[] = {
        {"in the upper layer", {0, 103000, -40000}, true, false},
        {"between the layers", {0, 92000, -40000}, true, true},
        {"in the lower layer", {0, 81500, -1280}, false, true},  // on the layer's face
    };
    for (const Case& c : cases) {
        level.camera().setPosition(c.camera);
        // The sum of two unit vectors halves the angle between them, whatever the distances of the
        // boxes.
        const glm::dvec3 aim = glm::normalize(upperAt - c.camera) + glm::normalize(lowerAt - c.camera);
        level.camera().lookAt(c.camera + aim * 1000.0);
        // The image starts in a colour that matches none of the expected ones, so a snapshot that
        // was not filled fails all checks.
        wk::Image shot(160, 120, false, 0xFFFF00FFu);
        // Queued before the draw that fills it.
        level.renderer().queueSnapshot(shot);
        level.draw();
        const wk::ViewRect view{0, 0, 160, 120};
        for (auto [at, colour, drawn] : {std::tuple{upperAt, kUpper, c.upperDrawn}, std::tuple{lowerAt, kLower, c.lowerDrawn}}) {
            const glm::dvec3 p = level.camera().projectToStage(at, view);
            // A centre outside the view would make the pixel below meaningless.
            ASSERT_TRUE(p.x >= 0 && p.x < 160 && p.y >= 0 && p.y < 120) << c.where;
            // The mask drops the alpha byte, as the expected colours have none.
            const std::uint32_t got = shot.getPixel32(static_cast<int>(p.x), static_cast<int>(p.y)) & 0xFFFFFFu;
            EXPECT_EQ(got, drawn ? colour : kBackground) << c.where << std::hex << " got " << got;
        }
    }
}

}  // namespace
