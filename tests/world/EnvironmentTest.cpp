/*
 * Checks sky and terrain objects in a running test world: how far a sky turns as time passes, and
 * which height a terrain answers for a point in world coordinates. The Environment fixture puts a
 * light and the sky geometry in place, then each test adds its objects and works on them through
 * the pointers it gets back. Time moves by world frames or by driving the sky's animator directly.
 * Two small subclasses supply inputs with known answers, a sky with a turning time of zero and an
 * even ramp. NaN is the answer for a point that no ground covers.
 */
#include "tests/world/WorldTestSupport.h"

#include "animators/GameUVAnimator.h"
#include "obj/environment/GameSceneLight.h"
#include "obj/environment/GameTerrain.h"
#include "obj/environment/Sky.h"
#include "platform/scene/MaterialSetting.h"
#include "obj/environment/Sky_LandscapeCloudy3.h"
#include "platform/image/Image.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Primitives.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TerrainMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// A turning time of zero stands for no rotation: the tests expect such a sky to have no animator
// and to stay off the acting list.
class StillSky : public Sky {
public:
    using Sky::Sky;
    double getRotateDuring() override { return 0.0; }
};

// A terrain of a given size over a 2 x 2 map rising toward +x (left column 0, right column max).
class SlopeTerrain : public GameTerrain {
public:
    // The height at x is (x + width / 2) / width * 100 above the terrain's own y and does not
    // depend on z. With a width of 1000, x = 250 gives 750 / 1000 * 100 = 75. The map is filled
    // after the base constructor has run, so the ramp exists only from then on.
    SlopeTerrain(std::string name, GameLevel* level, int width) : GameTerrain(std::move(name), level), width_(width) {
        map_.setPixel32(0, 0, 0xFF000000u);
        map_.setPixel32(0, 1, 0xFF000000u);
        map_.setPixel32(1, 0, 0xFFFFFFFFu);
        map_.setPixel32(1, 1, 0xFFFFFFFFu);
    }
    const wk::Image* getHeightMapData() override { return &map_; }
    std::int32_t getWidth() const override { return width_; }
    std::int32_t getDepth() const override { return width_; }
    std::int32_t getHeight() const override { return 100; }

private:
    wk::Image map_{2, 2, false};
    int width_;
};

struct Environment : ::testing::Test {
    RunningWorld w;
    void SetUp() override {
        w.add<GameSceneLight>(GameSceneLight::UNIQUE_NAME, &w.level());
        // Must be there before a sky is added; without this asset a sky builds no mesh.
        w.game.assets().assets["sky_geom"] = EngineAsset(std::shared_ptr<wk::Geometry>(wk::Primitives::skyBox(1000)));
    }
    // Compares pointers, so it finds this very object and not one with the same name.
    bool acting(GameObject* o) {
        const auto& v = w.level().gameObjectManager()->getActingGameObject_v();
        return std::find(v.begin(), v.end(), o) != v.end();
    }
};

TEST_F(Environment, BaseSkyTurnsAFixedAngleEachTick) {
    auto* sky = w.add<Sky>(Sky::UNIQUE_NAME, &w.level());
    ASSERT_NE(sky->skyMesh(), nullptr);
    EXPECT_EQ(sky->skyMesh()->parent(), static_cast<wk::SceneNode*>(&w.level().scene()));
    EXPECT_EQ(sky->getMainEntity(), sky->skyMesh());
    EXPECT_EQ(sky->skyMesh()->bounds().kind(), wk::BoundingVolume::Kind::Sphere);
    ASSERT_NE(sky->uvAnimator(), nullptr);
    EXPECT_TRUE(acting(sky));
    EXPECT_EQ(sky->uvAnimator()->current().rotation, 0.0);
    w.frames(1);
    // A turn of 360 takes 43,200,000 time units and a tick moves 40, so one tick turns about
    // 0.000333 and a full turn needs 1,080,000 ticks.
    const double perTick = 360.0 * 40.0 / 43200000.0;
    EXPECT_NEAR(sky->uvAnimator()->current().rotation, perTick, 1e-12);
    w.frames(9);
    EXPECT_NEAR(sky->uvAnimator()->current().rotation, 10 * perTick, 1e-10);
    EXPECT_EQ(sky->uvAnimator()->absoluteTime(), 400.0);
    // The mesh draws the turn through its texture-coordinate transform.
    EXPECT_NEAR(sky->skySetting()->uvTransform.rotation, 10 * perTick, 1e-10);
    // Paused: the acting list is not ticked, so the sky stands.
    w.level().requestLevelPause();
    w.frames(5);
    // Five more ticks would have brought the time to 600.
    EXPECT_EQ(sky->uvAnimator()->absoluteTime(), 400.0);
}

TEST_F(Environment, TurningVariantCompletesATurnAndStillSkyNeverActs) {
    auto* turning = w.add<Sky_LandscapeCloudy3>("Sky", &w.level());
    ASSERT_NE(turning->uvAnimator(), nullptr);
    // Drives the animator by hand: 900,000 is half a turn, which would take 22,500 frames at 40 a
    // tick. The second call reaches 360, which has to come back as 0.
    turning->uvAnimator()->deltaUpdate(900000);
    EXPECT_NEAR(turning->uvAnimator()->current().rotation, 180.0, 1e-9);
    turning->uvAnimator()->deltaUpdate(900000);
    EXPECT_NEAR(turning->uvAnimator()->current().rotation, 0.0, 1e-9) << "the turn repeats";
    EXPECT_NEAR(turning->skyMesh()->scale().x, 0.125, 1e-15);

    auto* still = w.add<StillSky>("still", &w.level());
    EXPECT_EQ(still->uvAnimator(), nullptr);
    EXPECT_FALSE(acting(still));
}

TEST_F(Environment, SkyWithoutItsGeometryBuildsNothing) {
    // Takes away the geometry that SetUp supplied. The frames at the end check that a sky without
    // a mesh can still live through ticks.
    w.game.assets().assets.clear();
    auto* sky = w.add<Sky>("Sky", &w.level());
    EXPECT_EQ(sky->skyMesh(), nullptr);
    w.frames(2);
}

TEST_F(Environment, BaseTerrainIsFlatAndTheEdgeIsOutside) {
    auto* t = w.add<GameTerrain>(GameTerrain::UNIQUE_NAME, &w.level());
    ASSERT_NE(t->terrain(), nullptr);
    EXPECT_EQ(t->terrain()->parent(), static_cast<wk::SceneNode*>(&w.level().scene()));
    EXPECT_EQ(t->terrain()->pickPrecision(), wk::PickPrecision::NearestTriangle);
    // The ground reaches from -512 to 512 on both axes with the edges left out: 511.9 is covered,
    // while exactly 512 or -512 is not.
    const struct {
        double x, z;
        bool covered;
    } cases[] = {{0, 0, true}, {511.9, -511.9, true}, {-300, 200, true}, {512, 0, false}, {0, -512, false}, {600, 600, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.z);
        const double h = t->getHeightAt(c.x, c.z);
        if (c.covered) {
            EXPECT_NEAR(h, 1.0, 1e-9);  // the white map lies at the full height of 1
        } else {
            // NaN is unequal to everything, itself included, so an equality check could not test
            // for it.
            EXPECT_TRUE(std::isnan(h));
        }
    }
}

TEST_F(Environment, RaisedTerrainAnswersWorldHeights) {
    auto* t = w.add<SlopeTerrain>("gameterrain", &w.level(), 1000);
    t->terrain()->setY(512000);
    // One unit in from the edge at -500: 1 / 1000 * 100 = 0.1 on top of the raised base.
    EXPECT_NEAR(t->getHeightAt(-499, 0), 512000 + 0.1, 1e-6);  // near the low edge
    EXPECT_NEAR(t->getHeightAt(0, 0), 512050, 1e-6);
    EXPECT_NEAR(t->getHeightAt(250, 100), 512075, 1e-6);
    // The terrain now spans 500 to 1500, so x = 1000 is the middle of the ramp and x = 0 is off
    // the ground.
    t->terrain()->setX(1000);
    EXPECT_NEAR(t->getHeightAt(1000, 0), 512050, 1e-6);
    EXPECT_TRUE(std::isnan(t->getHeightAt(0, 0))) << "x = 0 is now on the terrain's edge";
}

TEST_F(Environment, LinkedTerrainsAnswerOutsideInListOrderAndMissingNamesCountAsNone) {
    auto* main = w.add<GameTerrain>("gameterrain", &w.level());
    auto* east = w.add<SlopeTerrain>("east", &w.level(), 1000);
    // All the linked ground lies around x = 1024, beyond the main terrain's edge at 512, so at
    // that point the answer has to come from a link.
    east->terrain()->setPosition({1024, 10, 0});
    auto* eastToo = w.add<GameTerrain>("east2", &w.level());
    eastToo->terrain()->setPosition({1024, -7, 0});
    // Both linked terrains cover the point, and the first one that exists wins: 10 + 50 from the
    // ramp's middle. With the order swapped, the flat one answers -7 + 1 = -6.
    main->linkedTerrainName_v() = {"nosuch", "east", "east2"};
    EXPECT_NEAR(main->getHeightAt(1024, 0), 10 + 50, 1e-6);
    EXPECT_NEAR(main->getHeightAt(0, 0), 1.0, 1e-9) << "its own ground first";
    EXPECT_TRUE(std::isnan(main->getHeightAt(5000, 0)));
    main->linkedTerrainName_v() = {"east2", "east"};
    EXPECT_NEAR(main->getHeightAt(1024, 0), -7 + 1, 1e-9);
}

}  // namespace
