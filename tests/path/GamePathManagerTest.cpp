/*
 * Checks how the path manager finds the height to stand on at a point, from path surfaces on
 * entities and from the terrain. A query looks down through a window around a start height, takes
 * the highest hit, and gives NaN when there is none, when that hit is not walkable or when a block
 * shape meets an obstacle. PathWorld builds the scene, and a table of rows drives the main test
 * with a new world for each row. The later tests look at the single surface query, the shared
 * record, transforms and the reading of geometry.
 */
#include "path/GamePathManager.h"

#include "obj/environment/GameTerrain.h"
#include "platform/collision/CollisionShape.h"
#include "platform/path/PathSurface.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/TerrainMesh.h"
#include "tests/collision/CollisionWorld.h"
#include "tests/platform/collision/CollisionTestShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The largest 32-bit signed integer, used as a window so wide that the terrain at 100 and a floor
// at -5000 are both in reach; the higher one still wins.
constexpr double kOpen = 2147483647;

// The large size keeps x = 20000 on the terrain, so the rows outside every partition layer can
// still get a terrain height.
class WideTerrain : public GameTerrain {
public:
    explicit WideTerrain(GameLevel* level) : GameTerrain(UNIQUE_NAME, level) {}
    std::int32_t getWidth() const override { return 100000; }
    std::int32_t getDepth() const override { return 100000; }
};

// A square floor of half side s at local height h, as two triangles.
std::unique_ptr<wk::PathSurface> floorAt(double h, double s = 100) {
    // Four corners in order round the square; the two triangles share the diagonal from corner 0
    // to corner 2.
    return std::make_unique<wk::PathSurface>(std::vector<double>{-s, h, -s, s, h, -s, s, h, s, -s, h, s},
                                             std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3});
}

struct PathWorld : CollisionWorld {
    // Owns the surfaces. As a member of the derived struct it is destroyed before the base with
    // its level.
    std::vector<std::unique_ptr<wk::PathSurface>> surfaces;
    // Not owned: the object manager holds the terrain. Null until addTerrain is called.
    GameTerrain* terrain = nullptr;

    void addTerrain(double height) {
        terrain = static_cast<GameTerrain*>(level->gameObjectManager()->registerThenBirth(std::make_unique<WideTerrain>(level.get())));
        // The terrain has a height of its own at the origin, so it is shifted by the difference.
        // With a base of 20, a wanted height of 100 gives a shift of 80.
        const double base = terrain->getHeightAt(0, 0);
        terrain->terrain()->setY(height - base);
    }
    wk::Entity& floorEntity(double x, double z, double halfSide = 100) {
        wk::Entity& e = entity({x, 0, z});
        // halfSide sizes only the bounds, which decide where the entity is looked up. The
        // triangles that addFloor hangs on it keep their half side of 100.
        e.setBounds(wk::BoundingVolume::box({-halfSide, -1000, -halfSide}, {halfSide, 1000, halfSide}));
        return e;
    }
    // h is local to the entity. floorEntity places entities at y 0, so h is also the scene height
    // until a test moves the entity.
    wk::PathSurface& addFloor(wk::Entity& e, double h, bool pass = true, bool first = true) {
        surfaces.push_back(floorAt(h));
        wk::PathSurface& s = *surfaces.back();
        s.pass = pass;
        s.firstEncountered = first;
        s.attachTo(e);
        return s;
    }
    GamePathManager& paths() { return *level->gamePathManager(); }
};

struct Floor {
    double h;
    // False makes a floor that blocks. It matters only when the floor is the highest hit: at 150
    // above terrain 100 it gives NaN, but at 120 under a walkable 150 it changes nothing.
    bool pass = true;
    int entity = 0;  // surfaces with one number share an entity, in list order
    // When such a surface is the best hit so far, the later surfaces of its entity are skipped:
    // 150 is kept and a blocking 170 after it goes unseen. With the flag off, 170 is examined,
    // wins and blocks. The same happens when a 160 found earlier keeps 150 from being the best.
    bool first = true;
    // Puts the entity in the global partition, with bounds of half side 30000.
    bool global = false;
};

struct Row {
    const char* what;
    double terrain;  // NaN: no terrain registered
    std::vector<Floor> floors;
    double x, sY, maxUp, maxDown;
    int block;  // 0 none, 1 a block shape that touches an obstacle, 2 one that touches a mere touch shape
    double want;
    int asked = -1;  // pair tests the block shape must have run (-1: any)
};

TEST(GamePathHeights, CheckForTargetY) {
    const Row rows[] = {
        {"nothing in the window", kNaN, {}, 0, 0, 100, 100, 0, kNaN},
        {"a walkable floor only", kNaN, {{50}}, 0, 40, 100, 100, 0, 50},
        {"a blocking floor only", kNaN, {{50, false}}, 0, 40, 100, 100, 0, kNaN},
        {"the terrain only", 100, {}, 0, 100, 100, 100, 0, 100},
        {"a floor above the terrain", 100, {{150}}, 0, 100, 100, 100, 0, 150},
        {"a floor below the terrain", 100, {{80}}, 0, 100, 100, 100, 0, 100},
        {"a floor level with the terrain", 100, {{100}}, 0, 100, 100, 100, 0, 100},
        {"a blocking floor above the terrain", 100, {{150, false}}, 0, 100, 100, 100, 0, kNaN},
        {"a blocking floor below a walkable one", 100, {{150, true, 0}, {120, false, 1}}, 0, 100, 100, 100, 0, 150},
        {"the block veto", 100, {}, 0, 100, 100, 100, 1, kNaN, 1},
        {"a block shape touching no obstacle", 100, {}, 0, 100, 100, 100, 2, 100},
        {"no height: the collision manager is not asked", kNaN, {}, 0, 100, 100, 100, 1, kNaN, 0},
        {"terrain at the bottom edge", 100, {}, 0, 150, 0, 50, 0, 100},
        {"terrain at the top edge", 100, {}, 0, 50, 50, 0, 0, 100},
        {"terrain just below the window", 100, {}, 0, 150, 0, 49.5, 0, kNaN},
        {"terrain just above the window", 100, {}, 0, 50, 49.5, 0, 0, kNaN},
        {"a floor at the ray's start (drop 0)", kNaN, {{150}}, 0, 100, 50, 0, 0, 150},
        {"a floor above the ray's start", kNaN, {{150.5}}, 0, 100, 50, 100, 0, kNaN},
        {"a floor below the window", kNaN, {{10}}, 0, 100, 50, 50, 0, kNaN},
        {"the open default window", 100, {{-5000}}, 0, 0, kOpen, kOpen, 0, 100},
        {"first-encountered and best: the rest is skipped", kNaN, {{150, true, 0}, {170, false, 0}}, 0, 100, 100, 100, 0, 150},
        {"not first-encountered: the rest is examined", kNaN, {{150, true, 0, false}, {170, false, 0}}, 0, 100, 100, 100, 0, kNaN},
        {"first-encountered but not best: the rest is examined", kNaN,
         {{160, true, 1, true, true}, {150, true, 0}, {170, false, 0}}, 0, 100, 100, 100, 0, kNaN},
        {"a global floor counts", kNaN, {{160, true, 0, true, true}}, 0, 100, 100, 100, 0, 160},
        {"outside every layer: only the terrain", 100, {{150, true, 0, true, true}}, 20000, 100, 100, 100, 0, 100},
        {"outside every layer without terrain", kNaN, {{150, true, 0, true, true}}, 20000, 100, 100, 100, 0, kNaN},
    };
    for (const Row& r : rows) {
        PathWorld w;
        if (!std::isnan(r.terrain)) w.addTerrain(r.terrain);
        std::map<int, wk::Entity*> byNumber;
        for (const Floor& f : r.floors) {
            // A reference to the map's slot, which is null for a new number. The first floor with
            // that number creates the entity, and later ones with the same number join it.
            wk::Entity*& e = byNumber[f.entity];
            if (!e) {
                e = &w.floorEntity(r.x, 0, f.global ? 30000 : 100);
                // A global entity is found whatever cell the query falls in, but not from a point
                // outside every layer, as the rows at x = 20000 show.
                if (f.global) w.partition().setNodeInGlobalPartion(e->partitionNode(), true);
            }
            w.addFloor(*e, f.h, f.pass, f.first);
        }
        CountingSphere walker({0, 0, 0}, 10);
        wk::CollisionSphere obstacle({0, 0, 0}, 10);
        if (r.block) {
            walker.attachTo(w.entity({r.x, r.sY, 0}));
            // The centres are 5 apart and the radii add up to 20, so the two spheres overlap in
            // either case; the channel alone decides whether the height is vetoed.
            obstacle.channel = r.block == 1 ? GameCollisionManager::COLLISION_CHANNEL_BLOCK
                                            : GameCollisionManager::COLLISION_CHANNEL_TOUCH;
            obstacle.attachTo(w.entity({r.x + 5, r.sY, 0}));
        }
        const double got = w.paths().checkForTargetY(r.x, 0, r.sY, r.maxUp, r.maxDown, r.block ? &walker : nullptr);
        // NaN is not equal to itself, so a missing height needs its own check.
        if (std::isnan(r.want)) {
            EXPECT_TRUE(std::isnan(got)) << r.what << ": " << got;
        } else {
            EXPECT_DOUBLE_EQ(got, r.want) << r.what;
        }
        // With no height found the count must be 0, which shows that the collision test comes
        // after the height search and only when it is needed.
        if (r.asked >= 0) {
            EXPECT_EQ(walker.asked, r.asked) << r.what;
        }
    }
}

TEST(GamePathHeights, TheFirstTriangleInIndexOrderDecides) {
    PathWorld w;
    wk::Entity& e = w.floorEntity(0, 0);
    // Two overlapping triangles: the lower one first.
    wk::PathSurface s({-100, 120, -100, 100, 120, -100, 0, 120, 100, -100, 150, -100, 100, 150, -100, 0, 150, 100},
                      {0, 1, 2, 3, 4, 5});
    s.attachTo(e);
    // The result is a drop from the ray's start at 100 + 100 = 200, not a height. The upper
    // triangle would give 50, so 80 shows that index order counts and not nearness.
    EXPECT_DOUBLE_EQ(w.paths().getSpecPEPath_a(s, 0, 0, 100, 100, 100), 80);  // 200 - 120
    // With the upper one out of the window the lower one still answers; with both out, NaN.
    EXPECT_DOUBLE_EQ(w.paths().getSpecPEPath_a(s, 0, 0, 100, 30, 100), 10);
    // The window is 110 down to 100, and both triangles lie above it.
    EXPECT_TRUE(std::isnan(w.paths().getSpecPEPath_a(s, 0, 0, 100, 10, 0)));
    // An index past the positions spoils only its own triangle.
    wk::PathSurface bad({-100, 120, -100, 100, 120, -100, 0, 120, 100}, {0, 1, 9, 0, 1, 2});
    // Three positions make 0 to 2 the valid indices, so the triangle with index 9 is passed over
    // and the second one answers.
    bad.attachTo(e);
    EXPECT_DOUBLE_EQ(w.paths().getSpecPEPath_a(bad, 0, 0, 100, 100, 100), 80);
}

TEST(GamePathHeights, TwoCallsShareOneRecord) {
    PathWorld w;
    w.addFloor(w.floorEntity(0, 0), 150);
    w.addFloor(w.floorEntity(1000, 0), 120, false);
    const GamePathRecord* first = w.paths().getPath_a(0, 0, 100, 100, 100);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->pass);
    EXPECT_DOUBLE_EQ(first->height, 150);
    const GamePathRecord* second = w.paths().getPath_a(1000, 0, 100, 100, 100);
    // The second call overwrites what the first pointer shows, so a caller must copy the values it
    // needs before asking again.
    EXPECT_EQ(second, first);
    // A blocking floor still yields a record, with pass false; it is checkForTargetY that turns
    // this into NaN.
    EXPECT_FALSE(first->pass);
    EXPECT_DOUBLE_EQ(first->height, 120);
    EXPECT_EQ(w.paths().getPath_a(5000, 0, 100, 100, 100), nullptr);
    EXPECT_EQ(&GamePathManager::pathRecord(), first);
}

TEST(GamePathHeights, ASurfaceOnARotatedAndScaledEntity) {
    PathWorld w;
    wk::Entity& e = w.floorEntity(0, 0, 50);
    e.setPosition({0, 30, 0});
    e.setRotation({0, 45, 0});
    e.setScale({2, 2, 2});
    w.surfaces.push_back(floorAt(10, 50));  // scene: height 50, a diamond reaching 141 along the axes
    w.surfaces.back()->attachTo(e);
    // The point is 130 along an axis, inside the diamond but outside an unrotated square of half
    // side 100. The height is 10 * 2 + 30 = 50.
    EXPECT_DOUBLE_EQ(w.paths().checkForTargetY(0, 130, 0, 100, 100), 50);
    // The opposite case: (95, 95) would lie in the unrotated square, but 95 + 95 = 190 is past the
    // diamond's edge at about 141.
    EXPECT_TRUE(std::isnan(w.paths().checkForTargetY(95, 95, 0, 100, 100)));

    // A surface hung on a joint follows the joint.
    wk::Mesh posed(nullptr);
    posed.setBounds(wk::BoundingVolume::box({-100, -1000, -100}, {100, 1000, 100}));
    posed.setPosition({3000, 0, 0});
    // Joint 0 stays at the identity and joint 1 is raised by 40, its last column being the
    // translation. A floor at local height 0 therefore answers 40 only if it follows joint 1.
    posed.setJointModelMatrices({glm::dmat4(1.0), glm::dmat4(glm::dvec4(1, 0, 0, 0), glm::dvec4(0, 1, 0, 0),
                                                             glm::dvec4(0, 0, 1, 0), glm::dvec4(0, 40, 0, 1))});
    w.level->scene().attach(posed);
    auto onJoint = floorAt(0);
    onJoint->attachTo(posed, 1);
    EXPECT_DOUBLE_EQ(w.paths().checkForTargetY(3000, 0, 0, 100, 100), 40);
    // Switched off, it is passed over.
    onJoint->active = false;
    // The flag takes effect at the next query, with the surface still attached.
    EXPECT_TRUE(std::isnan(w.paths().checkForTargetY(3000, 0, 0, 100, 100)));
}

TEST(GamePathSurfaces, TakeTheFirstSubGeometryAndDefaultToAllFlagsSet) {
    wk::Geometry g;
    wk::SubGeometry& part = g.addPart();
    part.positions = {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}};
    part.indices = {0, 1, 2};
    g.addPart().positions = {{9, 9, 9}};
    wk::PathSurface s(g);
    // Each point becomes three doubles in a row. The 9s of the second part must not appear.
    EXPECT_EQ(s.positions, (std::vector<double>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(s.indices, (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_TRUE(s.pass && s.firstEncountered && s.active);
    // A geometry without parts is accepted and gives a surface with no triangles.
    EXPECT_EQ(wk::PathSurface(wk::Geometry()).triangleCount(), 0u);
}

}  // namespace
