/*
 * Checks what static props look like right after birth and how their walkable surfaces behave.
 * Simple props are described as rows of a table, and one test builds each in its own world and
 * compares requested files, mesh parts, bounds, collision shapes and path surfaces with its row.
 * Props that are laid out from several meshes, or built without a geometry file, have tests of
 * their own. The last two tests ask the path manager for ground heights, which depend on both the
 * prop and a floor the test attaches to the scene first.
 */
#include "tests/gameobject/CatalogueWorld.h"

#include "collision/GameCollisionManager.h"
#include "gameobject/Apple.h"
#include "gameobject/Bush.h"
#include "gameobject/Fishingtin.h"
#include "gameobject/Grave.h"
#include "gameobject/Home.h"
#include "gameobject/House.h"
#include "gameobject/Lab.h"
#include "gameobject/Moai.h"
#include "gameobject/Passage.h"
#include "gameobject/Pavilion.h"
#include "gameobject/Pickup.h"
#include "gameobject/Road.h"
#include "gameobject/Satellite.h"
#include "gameobject/School.h"
#include "gameobject/Schoolbus.h"
#include "gameobject/StoneBridge.h"
#include "materials/GameMaterial.h"
#include "materials/GameMaterialManager.h"
#include "path/GamePathManager.h"
#include "platform/collision/CollisionShape.h"
#include "platform/path/PathSurface.h"
#include "platform/scene/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace catalogue;

namespace {

using Getter = GameMaterial* (GameMaterialManager::*)();
// These point to getters rather than materials, because the rows are built before a world exists.
// The test calls each one on the manager of its own world when it compares.
constexpr Getter A = &GameMaterialManager::getMat_Common_DifTex;
constexpr Getter R = &GameMaterialManager::getMat_Common_DifTex_Repeat;
constexpr Getter RD = &GameMaterialManager::getMat_Common_DifTex_Repeat_DS;
// RD and DR name two separate getters whose names differ in word order. The table keeps them
// apart: the bush part of House uses RD, and the three parts of Passage use DR.
constexpr Getter DR = &GameMaterialManager::getMat_Common_DifTex_DS_Repeat;
constexpr Getter AR = &GameMaterialManager::getMat_Common_DifTexAlpha_Repeat;
constexpr std::uint32_t TOUCH = GameCollisionManager::COLLISION_CHANNEL_TOUCH;
constexpr std::uint32_t BLOCK = GameCollisionManager::COLLISION_CHANNEL_BLOCK;

// Expected look of one mesh part. The position in the row's list is the part index, so the order
// must follow the joined mesh.
struct Part {
    Getter material;
    const char* texture;
};
// Holds either kind of collision shape. A sphere keeps its centre in a and leaves b at its
// default; a capsule uses a and b as its two ends.
struct Shape {
    bool capsule;
    glm::dvec3 a, b;
    double radius;
    std::uint32_t channel;
};
// Expected path surface. The geometry is a store id whose triangle count must match the surface,
// and the two flags are compared with pass and firstEncountered.
struct Path {
    const char* geometry;
    bool pass;
    bool first;
};
// One prop with everything expected of it. The two functions hide the concrete prop type, so that
// a single loop can build and inspect unrelated classes.
struct Row {
    const char* name;
    std::function<StaticProp*(CatalogueWorld&)> make;
    std::function<wk::Mesh*(StaticProp*)> mesh;
    // Full file names in the order the prop requests them; the comparison is exact, so a reordered
    // request fails too.
    std::vector<const char*> files;
    std::vector<Part> parts;
    wk::BoundingVolume::Kind bounds;
    bool pickable;
    std::vector<Shape> shapes;
    std::vector<Path> paths;
};

// Ties both functions of a row to the same T. The downcast in the mesh function relies on this: it
// may be given just the prop that this row's own make function returned. The name is captured as a
// pointer, so it has to outlive the row, as a string literal does.
template <class T>
Row row(const char* name, wk::Mesh* (T::*getter)() const, std::vector<const char*> files, std::vector<Part> parts,
        wk::BoundingVolume::Kind bounds, bool pickable, std::vector<Shape> shapes, std::vector<Path> paths) {
    return Row{name,
               [name](CatalogueWorld& w) -> StaticProp* { return w.add<T>(std::string(name)); },
               [getter](StaticProp* p) { return (static_cast<T*>(p)->*getter)(); },
               std::move(files), std::move(parts), bounds, pickable, std::move(shapes), std::move(paths)};
}

constexpr auto BOX = wk::BoundingVolume::Kind::Box;
constexpr auto SPHERE = wk::BoundingVolume::Kind::Sphere;

// Files follow request order while parts follow mesh order, and the two can differ: Home requests
// t_homesofa.atf second, yet t_homesofa is the texture of its sixth part. In the shape lists,
// spheres would have to come before capsules, because the test collects them that way.
std::vector<Row> rows() {
    return {
        row<Apple>("Apple", &Apple::appleMesh, {"g_apple.awd", "t_apple.atf"}, {{A, "t_apple"}}, BOX, false, {}, {}),
        row<Fishingtin>("Fishingtin", &Fishingtin::fishingtinMesh, {"g_fishingtin.awd", "t_fishingtin.atf"},
                        {{A, "t_fishingtin"}}, SPHERE, false, {{false, {0, -50, 0}, {}, 5, TOUCH}}, {}),
        row<Grave>("Grave", &Grave::graveMesh, {"g_grave.awd", "t_marblefloor2.atf"}, {{R, "t_marblefloor2"}}, BOX, true,
                   {}, {{"gravepath0_geom", true, true}, {"gravepath1_geom", false, false}}),
        row<Moai>("Moai", &Moai::moaiMesh, {"g_moai.awd", "t_rock4.atf"}, {{R, "t_rock4"}}, BOX, false,
                  {{true, {0, 87.5, 0}, {0, 418.5, 0}, 175, BLOCK}}, {}),
        row<Pavilion>("Pavilion", &Pavilion::pavilionMesh, {"g_pavilion.awd", "t_pavilion.atf"}, {{A, "t_pavilion"}}, BOX,
                      true, {}, {{"pavilionpath0_geom", true, true}}),
        row<Pickup>("Pickup", &Pickup::pickupMesh, {"g_pickup.awd", "t_pickup.atf"}, {{A, "t_pickup"}}, BOX, false, {},
                    {{"pickuppath0_geom", false, true}}),
        row<Schoolbus>("Schoolbus", &Schoolbus::schoolbusMesh, {"g_schoolbus.awd", "t_schoolbus.atf"},
                       {{A, "t_schoolbus"}}, BOX, false, {}, {{"schoolbuspath0_geom", false, true}}),
        row<StoneBridge>("StoneBridge", &StoneBridge::stonebridgeMesh, {"g_stonebridge.awd", "t_rock3.atf"},
                         {{R, "t_rock3"}}, BOX, false, {}, {{"stonebridgepath0_geom", true, true}}),
        row<Home>("Home", &Home::homeMesh,
                  {"g_home.awd", "t_homesofa.atf", "t_homebed.atf", "t_steel.atf", "t_wallpaperforties.atf",
                   "t_marblefloor.atf", "t_glassred.atf", "t_homeceiling.atf", "t_runmachine.atf"},
                  {{R, "t_marblefloor"}, {R, "t_wallpaperforties"}, {R, "t_homeceiling"}, {A, "t_homebed"},
                   {R, "t_steel"}, {A, "t_homesofa"}, {A, "t_runmachine"}, {R, "t_glassred"}},
                  BOX, true, {}, {{"homepath0_geom", true, true}, {"homepath1_geom", false, true}}),
        row<House>("House", &House::houseMesh,
                   {"g_house.awd", "t_house.atf", "t_bush.atf", "t_concretemossy.atf", "t_groundflowers5.atf"},
                   {{A, "t_house"}, {RD, "t_bush"}, {R, "t_concretemossy"}, {AR, "t_groundflowers5"}}, SPHERE, false, {},
                   {{"housepath0_geom", false, true}}),
        row<Passage>("Passage", &Passage::passageMesh,
                     {"g_passage.awd", "t_passageceiling.atf", "t_passagewall.atf", "t_passagefloor.atf"},
                     {{DR, "t_passagefloor"}, {DR, "t_passagewall"}, {DR, "t_passageceiling"}}, BOX, false, {}, {}),
        row<Satellite>("Satellite", &Satellite::satelliteMesh, {"g_satellite.awd", "t_solarcell.atf", "t_metalbare.atf"},
                       {{R, "t_metalbare"}, {R, "t_solarcell"}}, SPHERE, false, {}, {}),
    };
}

// Gives null for an id the store doesn't have. Two nulls compare equal, so the table test asserts
// that the result is not null before comparing textures.
const wk::Texture* asset(CatalogueWorld& w, const std::string& id) {
    const EngineAsset* a = w.store().getAsset(id);
    return a ? a->texture() : nullptr;
}

}  // namespace

TEST(StaticPropTest, EveryPropIsBornAsItsTableSays) {
    for (const Row& r : rows()) {
        SCOPED_TRACE(r.name);
        // A new world for each row keeps the requested list down to the files of this one prop.
        CatalogueWorld w;
        StaticProp* prop = r.make(w);
        EXPECT_EQ(std::vector<std::string>(r.files.begin(), r.files.end()), w.store().requested);
        EXPECT_EQ(w.message(), "");
        wk::Mesh* mesh = r.mesh(prop);
        // A failed ASSERT leaves the whole test, so the rows after this one are not run. It is
        // used where going on would dereference null or index past the end.
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->owner(), prop);
        // Unlike the rocks, trees and bushes, these props put their mesh into the scene at birth,
        // at the origin.
        EXPECT_EQ(mesh->parent(), static_cast<wk::SceneNode*>(&w.level().scene()));
        EXPECT_EQ(mesh->position(), glm::dvec3(0.0));
        ASSERT_EQ(mesh->partCount(), r.parts.size());
        GameMaterialManager* materials = w.level().gameMaterialManager();
        for (std::size_t i = 0; i < r.parts.size(); ++i) {
            SCOPED_TRACE(i);
            // The stored getter is called on this world's manager, and the pointers are compared,
            // so the part must use the manager's shared material and not a copy.
            EXPECT_EQ(mesh->part(i).material, static_cast<wk::Material*>((materials->*r.parts[i].material)()));
            ASSERT_NE(asset(w, r.parts[i].texture), nullptr);
            EXPECT_EQ(textureOf(*mesh, i), asset(w, r.parts[i].texture));
        }
        EXPECT_EQ(mesh->bounds().kind(), r.bounds);
        EXPECT_EQ(mesh->pickPrecision(), r.pickable ? wk::PickPrecision::NearestTriangle : wk::PickPrecision::None);

        // Rebuilds the table's form from the live mesh, spheres first and then capsules, so that
        // both lists can be compared by index.
        std::vector<Shape> shapes;
        for (auto* a : wk::CollisionShape::spheresOf(*mesh)) {
            auto* s = static_cast<wk::CollisionSphere*>(a);
            shapes.push_back({false, s->centre, {}, s->radius, s->channel});
        }
        for (auto* a : wk::CollisionShape::capsulesOf(*mesh)) {
            auto* c = static_cast<wk::CollisionCapsule*>(a);
            shapes.push_back({true, c->end0, c->end1, c->radius, c->channel});
        }
        ASSERT_EQ(shapes.size(), r.shapes.size());
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            EXPECT_EQ(shapes[i].capsule, r.shapes[i].capsule);
            EXPECT_EQ(shapes[i].a, r.shapes[i].a);
            // The second end has a meaning just for capsules, so it is skipped for spheres.
            if (shapes[i].capsule) {
                EXPECT_EQ(shapes[i].b, r.shapes[i].b);
            }
            EXPECT_EQ(shapes[i].radius, r.shapes[i].radius);
            EXPECT_EQ(shapes[i].channel, r.shapes[i].channel);
        }
        // The prop keeps its own list of shapes, which must agree in length with what is attached
        // to the mesh.
        EXPECT_EQ(prop->shapes().size(), r.shapes.size());

        const auto& paths = wk::PathSurface::surfacesOf(*mesh);
        ASSERT_EQ(paths.size(), r.paths.size());
        for (std::size_t i = 0; i < paths.size(); ++i) {
            const auto* p = static_cast<const wk::PathSurface*>(paths[i]);
            const wk::Geometry* g = w.store().getAsset(r.paths[i].geometry)->geometry();
            // The surface is matched to its source geometry by triangle count. This also checks
            // the order, as surface 0 of Grave is held against gravepath0_geom and surface 1
            // against gravepath1_geom.
            EXPECT_EQ(p->triangleCount(), g->part(0).triangleCount());
            EXPECT_EQ(p->pass, r.paths[i].pass);
            EXPECT_EQ(p->firstEncountered, r.paths[i].first);
        }
    }
}

// The prop goes straight to the object manager, and this test expects neither its texture nor its
// geometry to be found. Birth must still finish, leaving a null mesh and one message that names
// both ids, the texture first.
TEST(StaticPropTest, AMissingAssetIsNamedOnceAndThePropBuildsWithoutIt) {
    CatalogueWorld w;
    auto apple = std::make_unique<Apple>("Apple", &w.level());
    // Ownership moves to the manager on the next line, so the raw pointer has to be taken before
    // that.
    Apple* raw = apple.get();
    w.level().gameObjectManager()->registerThenBirth(std::move(apple));
    EXPECT_EQ(raw->appleMesh(), nullptr);
    EXPECT_EQ(w.message(), "Apple is missing t_apple, apple_geom");

    // The rest of the level is unaffected: a loaded prop still builds.
    Grave* grave = w.add<Grave>("Grave");
    EXPECT_NE(grave->graveMesh(), nullptr);
}

TEST(StaticPropTest, TheRoadIsALongPlaneWhoseTextureRepeatsEveryThousand) {
    CatalogueWorld w;
    Road* road = w.add<Road>("Road");
    // A texture is the one file requested, so the plane itself is built in code.
    EXPECT_EQ(w.store().requested, std::vector<std::string>{"t_road2.atf"});
    wk::Mesh* m = road->roadMesh();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->material(), static_cast<wk::Material*>(w.level().gameMaterialManager()->getMat_Common_DifTex_Repeat()));
    EXPECT_EQ(textureOf(*m, 0), asset(w, "t_road2"));
    const wk::SubGeometry& g = m->geometry()->part(0);
    EXPECT_EQ(g.triangleCount(), 2u);
    // The length along x is 200000. With one repeat per 1000 that makes 200 repeats, the largest u
    // expected below, while the depth of 1000 along z gives a largest v of 1.
    EXPECT_FLOAT_EQ(g.boundsMax().x - g.boundsMin().x, 200000.0f);
    EXPECT_FLOAT_EQ(g.boundsMax().z - g.boundsMin().z, 1000.0f);
    EXPECT_FLOAT_EQ(g.boundsMax().y - g.boundsMin().y, 0.0f);
    float uMax = 0, vMax = 0;
    for (const glm::vec2& uv : g.uv0) {
        uMax = std::max(uMax, uv.x);
        vMax = std::max(vMax, uv.y);
    }
    EXPECT_FLOAT_EQ(uMax, 200.0f);
    EXPECT_FLOAT_EQ(vMax, 1.0f);
    // The face must point up; the small margin allows for float rounding in the normals.
    for (const glm::vec3& n : g.normals) EXPECT_GT(n.y, 0.99f);
}

// The six meshes point to one setting, so a change made through any of them shows on all. Like the
// rocks, they are left for the level to attach.
TEST(StaticPropTest, TheBushesShareOneSettingAndStayOutOfTheScene) {
    CatalogueWorld w;
    Bush* bush = w.add<Bush>("Bush");
    wk::Mesh* meshes[] = {bush->bush1Mesh, bush->bush2Mesh, bush->bush3Mesh,
                          bush->bush4Mesh, bush->bush5Mesh, bush->bush6Mesh};
    for (int i = 0; i < 6; ++i) {
        ASSERT_NE(meshes[i], nullptr);
        EXPECT_EQ(meshes[i]->scene(), nullptr);
        EXPECT_EQ(meshes[i]->materialSetting(), bush->bush1Mesh->materialSetting());
        EXPECT_EQ(meshes[i]->material(), static_cast<wk::Material*>(w.level().gameMaterialManager()->getMat_Common_DifTexAlpha_DS()));
        // This compares pointers: each mesh uses the store's geometry directly and not a copy.
        EXPECT_EQ(meshes[i]->geometry(), w.store().getAsset("bush" + std::to_string(i + 1) + "_geom")->geometry());
    }
    EXPECT_EQ(textureOf(*bush->bush1Mesh, 0), asset(w, "t_bushes"));
}

TEST(StaticPropTest, TheLabLaysOutDesksAndChairsAsChildren) {
    CatalogueWorld w;
    Lab* lab = w.add<Lab>("Lab");
    EXPECT_EQ(w.message(), "");
    wk::Mesh* m = lab->labMesh();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->partCount(), 4u);
    EXPECT_EQ(m->bounds().kind(), SPHERE);
    EXPECT_EQ(m->pickPrecision(), wk::PickPrecision::None);
    const char* textures[] = {"t_wallconcrete", "t_ironfloor", "t_labequipment", "t_door"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(textureOf(*m, i), asset(w, textures[i]));
    const auto& paths = wk::PathSurface::surfacesOf(*m);
    ASSERT_EQ(paths.size(), 2u);
    // The order of the surfaces matters: the first can be walked on and the second keeps walkers
    // off.
    EXPECT_TRUE(static_cast<wk::PathSurface*>(paths[0])->pass);
    EXPECT_FALSE(static_cast<wk::PathSurface*>(paths[1])->pass);

    // Each entry packs a position in x, y, z and a turn about the y axis in degrees in w. The
    // third desk stands at (-800, 0, 800) turned by 90.
    const glm::dvec4 desks[] = {{-800, 0, 640, 0}, {-640, 0, 640, 0}, {-800, 0, 800, 90}, {-640, 0, 800, 180}};
    const glm::dvec4 chairs[] = {{-770, 0, 620, 110}, {-610, 0, 620, 200}, {-820, 0, 780, 200}, {-660, 0, 820, 290}};
    ASSERT_EQ(lab->desks().size(), 4u);
    ASSERT_EQ(lab->chairs().size(), 4u);
    for (int i = 0; i < 4; ++i) {
        // Checks a desk and its chair with the same statements. The last value of each tuple is
        // the expected pass flag: desks block walkers, chairs can be stepped on.
        for (auto [child, want, walk] : {std::tuple{lab->desks()[i], desks[i], false}, std::tuple{lab->chairs()[i], chairs[i], true}}) {
            EXPECT_EQ(child->parent(), m);
            // Building a dvec3 from the dvec4 drops w, which is checked as the rotation on the
            // next line.
            EXPECT_EQ(child->position(), glm::dvec3(want));
            EXPECT_EQ(child->rotation().y, want.w);
            const auto& own = wk::PathSurface::surfacesOf(*child);
            ASSERT_EQ(own.size(), 1u);
            EXPECT_EQ(static_cast<wk::PathSurface*>(own[0])->pass, walk);
        }
    }
    EXPECT_EQ(lab->desks()[0]->materialSetting(), lab->desks()[3]->materialSetting());
    EXPECT_EQ(textureOf(*lab->chairs()[0], 0), asset(w, "t_steel"));
}

TEST(StaticPropTest, TheSchoolLaysOutItsRoom) {
    CatalogueWorld w;
    School* school = w.add<School>("School");
    EXPECT_EQ(w.message(), "");
    wk::Mesh* room = school->classroom();
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->position(), glm::dvec3(0.0));
    ASSERT_EQ(room->partCount(), 5u);
    const char* textures[] = {"t_wallplaster2", "t_woodfloor", "t_blackboard", "t_window", "t_rostrum"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(textureOf(*room, i), asset(w, textures[i]));
    EXPECT_EQ(room->material(), static_cast<wk::Material*>(w.level().gameMaterialManager()->getMat_Common_DifTex_Repeat()));
    EXPECT_EQ(room->pickPrecision(), wk::PickPrecision::NearestTriangle);
    EXPECT_EQ(wk::PathSurface::surfacesOf(*room).size(), 1u);

    // Two rows of three, 200 apart along x and along z. The index order is part of the
    // expectation, since the chairs are derived from the same entries.
    const glm::dvec3 desks[] = {{-200, 0, -200}, {0, 0, -200}, {200, 0, -200}, {-200, 0, -400}, {0, 0, -400}, {200, 0, -400}};
    const glm::dvec3 lights[] = {{-200, 340, -300}, {400, 340, -300}, {1000, 340, -300},
                                 {1600, 340, -300}, {1000, 340, -1200}, {1600, 340, -1200}};
    ASSERT_EQ(school->desks().size(), 6u);
    ASSERT_EQ(school->chairs().size(), 6u);
    ASSERT_EQ(school->lights().size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(school->desks()[i]->position(), desks[i]);
        // A chair stands 70 along x from the desk with the same index, so the desk at (-200, 0,
        // -200) has its chair at (-130, 0, -200).
        EXPECT_EQ(school->chairs()[i]->position(), desks[i] + glm::dvec3(70, 0, 0));
        EXPECT_EQ(school->lights()[i]->position(), lights[i]);
        EXPECT_FALSE(static_cast<wk::PathSurface*>(wk::PathSurface::surfacesOf(*school->desks()[i])[0])->pass);
        EXPECT_TRUE(static_cast<wk::PathSurface*>(wk::PathSurface::surfacesOf(*school->chairs()[i])[0])->pass);
        EXPECT_TRUE(wk::PathSurface::surfacesOf(*school->lights()[i]).empty());
        // Desks and chairs share a single setting, and the second lectern below uses it too, so
        // tinting one of them tints the whole group.
        EXPECT_EQ(school->desks()[i]->materialSetting(), school->chairs()[0]->materialSetting());
    }
    EXPECT_EQ(school->lectern1()->position(), glm::dvec3(1850, 40, -750));
    EXPECT_EQ(school->lectern1()->rotation().y, 180.0);
    EXPECT_EQ(school->lectern2()->position(), glm::dvec3(-350, 0, -300));
    EXPECT_EQ(school->lectern2()->materialSetting(), school->desks()[0]->materialSetting());
    EXPECT_FALSE(static_cast<wk::PathSurface*>(wk::PathSurface::surfacesOf(*school->lectern1())[0])->pass);
    EXPECT_FALSE(static_cast<wk::PathSurface*>(wk::PathSurface::surfacesOf(*school->lectern2())[0])->pass);

    EXPECT_EQ(school->door1()->position(), glm::dvec3(500, 0, -95));
    EXPECT_EQ(school->door2()->position(), glm::dvec3(-500, 0, -95));
    EXPECT_EQ(school->door1()->materialSetting(), school->door2()->materialSetting());
    // The field is dereferenced straight after this, so a null has to end the test here.
    ASSERT_NE(school->door1Collision, nullptr);
    // The ends are in the door's own space. With the door at (500, 0, -95), and leaving any
    // rotation aside, the lower end lies at (500, 0, -145) in the room.
    EXPECT_EQ(school->door1Collision->end0, glm::dvec3(0, 0, -50));
    EXPECT_EQ(school->door1Collision->end1, glm::dvec3(0, 300, -50));
    EXPECT_EQ(school->door1Collision->radius, 50.0);
    EXPECT_EQ(school->door1Collision->channel, TOUCH);
    EXPECT_EQ(wk::CollisionShape::capsulesOf(*school->door1()).size(), 1u);
    // Just the first door carries a capsule; the second has no trigger of its own.
    EXPECT_TRUE(wk::CollisionShape::capsulesOf(*school->door2()).empty());
}

// A path surface with pass off makes the spot unwalkable even though a floor lies within reach.
// Hiding the mesh must not lift that, unlike a collision shape, which stops answering once its
// mesh is hidden.
TEST(StaticPropTest, AHiddenSchoolBusStillKeepsCharactersOff) {
    CatalogueWorld w;
    // A walkable floor at y 1 under everything.
    wk::Entity floor;
    // The box spans y 0 to 2, so the floor at y 1 lies inside the bounds rather than on their
    // edge.
    floor.setBounds(wk::BoundingVolume::box(glm::dvec3(-5000, 0, -5000), glm::dvec3(5000, 2, 5000)));
    // Four corners and two triangles that share the diagonal from corner 0 to corner 2.
    wk::PathSurface ground({-5000, 1, -5000, 5000, 1, -5000, 5000, 1, 5000, -5000, 1, 5000}, {0, 1, 2, 0, 2, 3});
    ground.attachTo(floor);
    w.level().scene().attach(floor);

    Schoolbus* bus = w.add<Schoolbus>("Schoolbus");
    const wk::Geometry* g = w.store().getAsset("schoolbuspath0_geom")->geometry();
    // The middle of the blocking surface's bounds. The bus stands at the origin, so these local
    // coordinates also serve as world coordinates.
    const glm::vec3 mid = (g->part(0).boundsMin() + g->part(0).boundsMax()) * 0.5f;
    GamePathManager* paths = w.level().gamePathManager();
    // The control case: 3000 further along x the query gets past the bus and finds the floor at 1.
    EXPECT_EQ(paths->checkForTargetY(mid.x + 3000, mid.z, 0, 1000, 1000), 1.0);
    // NaN is the answer for no walkable height. It compares unequal to everything, itself
    // included, so it has to be tested with isnan.
    EXPECT_TRUE(std::isnan(paths->checkForTargetY(mid.x, mid.z, 0, 1000, 1000)));
    bus->schoolbusMesh()->setVisible(false);
    // The same query as before hiding, so any difference could come from visibility alone.
    EXPECT_TRUE(std::isnan(paths->checkForTargetY(mid.x, mid.z, 0, 1000, 1000)));
}

TEST(StaticPropTest, APavilionIsClimbedByItsStepsFromTheGroundToItsFloor) {
    CatalogueWorld w;
    wk::Entity floor;
    // The bounds reach 1 above and below the flat ground at y 0, so that the surface is well
    // inside them.
    floor.setBounds(wk::BoundingVolume::box(glm::dvec3(-5000, -1, -5000), glm::dvec3(5000, 1, 5000)));
    wk::PathSurface ground({-5000, 0, -5000, 5000, 0, -5000, 5000, 0, 5000, -5000, 0, 5000}, {0, 1, 2, 0, 2, 3});
    ground.attachTo(floor);
    w.level().scene().attach(floor);
    w.add<Pavilion>("Pavilion");
    GamePathManager* paths = w.level().gamePathManager();
    // A walker that steps up and down at most 140 (a character's reach), 5 at a time from the bank
    // in over the steps: no rise over 40, no fall back to the ground, and the floor at the end.
    double y = 0;
    // Runs from 500 down to 0 inclusive, which is 101 samples along the line z = 0.
    for (double x = 500; x >= 0; x -= 5) {
        // The height just found becomes the start of the next query, so the reach of 140 is
        // measured from the current step. The floor at 170 is beyond reach from the ground, so the
        // walker gets there just by way of the steps.
        const double next = paths->checkForTargetY(x, 0, y, 140, 140);
        // A gap in the walkable surface would give NaN and spoil y for the following samples, so
        // the test stops and prints the x where it happened.
        ASSERT_FALSE(std::isnan(next)) << x;
        EXPECT_LE(next - y, 40.0) << x;
        EXPECT_GE(next, y) << x;
        y = next;
    }
    EXPECT_EQ(y, 170.0);
    // Beside the steps the floor is out of reach from the ground.
    EXPECT_EQ(paths->checkForTargetY(200, 200, 0, 140, 140), 0.0);
}
