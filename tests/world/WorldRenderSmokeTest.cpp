/*
 * Draws one frame of a real level with a plain blue sky and a plain green terrain, and checks one
 * pixel near the top and one near the bottom. Subclasses replace only the textures and the terrain
 * size, so the drawing itself is that of the level and its renderer.
 */
#include "tests/platform/render3d/GlTestContext.h"
#include "tests/world/WorldTestSupport.h"

#include "obj/environment/GameSceneLight.h"
#include "obj/environment/GameTerrain.h"
#include "obj/environment/Sky.h"
#include "platform/image/Image.h"
#include "platform/render3d/Renderer3D.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Primitives.h"
#include "platform/scene/Texture.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t kSkyColour = 0xFF3366CCu;
constexpr std::uint32_t kGroundColour = 0xFF33AA33u;

std::shared_ptr<wk::Texture> plainTexture(std::uint32_t argb) {
    return std::shared_ptr<wk::Texture>(wk::Texture::fromBitmap(std::make_shared<wk::Image>(8, 8, false, argb), false));
}

class BlueSky : public Sky {
public:
    BlueSky(GameLevel* level, wk::Texture* texture) : Sky("Sky", level), texture_(texture) {}
    wk::Texture* getTexture() override { return texture_; }

private:
    wk::Texture* texture_;
};

class GreenGround : public GameTerrain {
public:
    GreenGround(GameLevel* level, wk::Texture* texture) : GameTerrain("gameterrain", level), texture_(texture) {}
    wk::Texture* getBaseTexture() override { return texture_; }
    // Far wider than the camera's height of 200, so the ground runs well into the distance.
    std::int32_t getWidth() const override { return 40000; }
    std::int32_t getDepth() const override { return 40000; }

private:
    wk::Texture* texture_;
};

int channel(std::uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

void expectNear(std::uint32_t got, std::uint32_t want, const char* where) {
    // Alpha is not compared. The margin of 12 allows for lighting and filtering: a wanted green of
    // 0x66, or 102, accepts 90 to 114.
    for (int shift : {16, 8, 0}) EXPECT_NEAR(channel(got, shift), channel(want, shift), 12) << where << std::hex << " got " << got;
}

TEST(WorldRenderSmoke, SkyAtTheTopTerrainAtTheBottom) {
    WK_REQUIRE_GL();
    RunningWorld w;
    auto sky = plainTexture(kSkyColour);
    auto ground = plainTexture(kGroundColour);
    // Has to be in the asset table before the sky object is added.
    w.game.assets().assets["sky_geom"] = EngineAsset(std::shared_ptr<wk::Geometry>(wk::Primitives::skyBox(100000)));
    w.add<GameSceneLight>(GameSceneLight::UNIQUE_NAME, &w.level());
    w.add<BlueSky>(&w.level(), sky.get());
    w.add<GreenGround>(&w.level(), ground.get());

    GameLevel& level = w.level();
    level.camera().setPosition({0, 200, 0});
    level.camera().setRotation({10, 0, 0});
    // Magenta is neither wanted colour, so a sky or terrain that isn't drawn fails the test.
    level.setBackgroundColor(0xFF00FF);
    wk::Image shot(static_cast<int>(level.viewWidth()), static_cast<int>(level.viewHeight()), false, 0xFF000000u);
    // Queued before draw, which fills the image; until then it is black and would fail as well.
    level.renderer().queueSnapshot(shot);
    level.draw();

    const int cx = shot.width() / 2;
    // The samples sit two pixels in from the edges, and the mask drops the alpha byte.
    expectNear(shot.getPixel(cx, 2), kSkyColour & 0xFFFFFF, "top");
    expectNear(shot.getPixel(cx, shot.height() - 3), kGroundColour & 0xFFFFFF, "bottom");
}

}  // namespace
