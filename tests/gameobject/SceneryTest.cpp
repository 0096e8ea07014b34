/*
 * Checks the rocks, the trees and the Moai through a fresh CatalogueWorld in each test. An object
 * is added by name, which births it, and the test then reads back the files it requested, its
 * meshes, their material settings and their collision shapes. Rock and tree meshes are born
 * outside the scene, so the collision test attaches one itself before it asks the collision
 * manager about overlaps. Meshes and settings belong to one object, while loaded files and
 * textures are shared between objects.
 */
#include "tests/gameobject/CatalogueWorld.h"

#include "collision/GameCollisionManager.h"
#include "gameobject/Moai.h"
#include "gameobject/Rock.h"
#include "gameobject/Tree.h"
#include "materials/GameMaterial.h"
#include "materials/GameMaterialManager.h"
#include "platform/collision/CollisionShape.h"
#include "platform/path/PathSurface.h"
#include "platform/scene/Geometry.h"

#include <gtest/gtest.h>

using namespace catalogue;

namespace {

// Serves both as the mask for collision queries and as the exact channel value expected on a
// shape, so a shape that also carried a second channel bit would fail the equality checks below.
constexpr std::uint32_t BLOCK = GameCollisionManager::COLLISION_CHANNEL_BLOCK;

// Gathers spheres first and then capsules under their common type, so that a caller can check the
// channel without caring which kind it holds.
std::vector<wk::CollisionShape*> shapesOf(const wk::Mesh& m) {
    std::vector<wk::CollisionShape*> out;
    for (auto* a : wk::CollisionShape::spheresOf(m)) out.push_back(static_cast<wk::CollisionShape*>(a));
    for (auto* a : wk::CollisionShape::capsulesOf(m)) out.push_back(static_cast<wk::CollisionShape*>(a));
    return out;
}

}  // namespace

// The requested list is compared as a whole vector, so order counts as well as content: six
// textures first, then twelve geometry files.
TEST(SceneryTest, RocksArePairedOnSixSettingsWithTheirBlockingShapes) {
    CatalogueWorld w;
    Rock* rock = w.add<Rock>("Rock1");
    EXPECT_EQ(w.message(), "");
    std::vector<std::string> files;
    for (int i = 1; i <= 6; ++i) files.push_back("t_rock" + std::to_string(i) + ".atf");
    for (int i = 1; i <= 12; ++i) files.push_back("g_rock" + std::to_string(i) + ".awd");
    EXPECT_EQ(w.store().requested, files);
    ASSERT_EQ(rock->rock_v.size(), 12u);
    ASSERT_EQ(rock->ms_rock_v.size(), 6u);
    // Spheres, capsules per rock, as fitted.
    const int spheres[] = {1, 1, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0};
    // Read the two arrays as columns, one per rock. Index 7, which is rock 8, has no sphere and
    // three capsules. Every column adds up to at least one shape, so no rock is left without
    // something that blocks.
    const int capsules[] = {0, 0, 0, 2, 2, 1, 0, 3, 0, 2, 2, 1};
    for (int i = 0; i < 12; ++i) {
        // Failures are labelled from one, to match the numbers in the file names rather than the
        // vector index.
        SCOPED_TRACE(i + 1);
        wk::Mesh* m = rock->rock_v[i];
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->scene(), nullptr);
        EXPECT_EQ(m->owner(), rock);
        // Twelve rocks share six settings by remainder: indices 0 and 6 both use setting 0 with
        // t_rock1, and index 11 uses setting 5 with t_rock6.
        EXPECT_EQ(m->materialSetting(), rock->ms_rock_v[i % 6]);
        EXPECT_EQ(textureOf(*m, 0), w.store().getAsset("t_rock" + std::to_string(i % 6 + 1))->texture());
        EXPECT_EQ(m->material(), static_cast<wk::Material*>(w.level().gameMaterialManager()->getMat_Common_DifTex_Repeat()));
        EXPECT_EQ(m->bounds().kind(), wk::BoundingVolume::Kind::Box);
        EXPECT_EQ(m->pickPrecision(), wk::PickPrecision::None);
        EXPECT_EQ(static_cast<int>(wk::CollisionShape::spheresOf(*m).size()), spheres[i]);
        EXPECT_EQ(static_cast<int>(wk::CollisionShape::capsulesOf(*m).size()), capsules[i]);
        for (auto* s : shapesOf(*m)) EXPECT_EQ(s->channel, BLOCK);
        EXPECT_TRUE(wk::PathSurface::surfacesOf(*m).empty());
    }
    // Index 2 is rock 3. A radius of 75 around a centre at y 75 makes the sphere just touch y 0,
    // the base of the rock's own space.
    auto* s3 = static_cast<wk::CollisionSphere*>(wk::CollisionShape::spheresOf(*rock->rock_v[2])[0]);
    EXPECT_EQ(s3->centre, glm::dvec3(0, 75, 0));
    EXPECT_EQ(s3->radius, 75.0);
    // This is the second capsule of rock 10. The ends are compared exactly as doubles, so any
    // rounding of the fitted numbers shows up here.
    auto* c10 = static_cast<wk::CollisionCapsule*>(wk::CollisionShape::capsulesOf(*rock->rock_v[9])[1]);
    EXPECT_EQ(c10->end0, glm::dvec3(-4.64, 100.06, 0.36));
    EXPECT_EQ(c10->end1, glm::dvec3(-135.45, 50.16, 0.36));
    EXPECT_EQ(c10->radius, 50.0);
}

TEST(SceneryTest, TwoRockSetsAndTheMoaiShareTheirFilesButNotTheirMeshes) {
    CatalogueWorld w;
    Rock* one = w.add<Rock>("Rock1");
    Rock* two = w.add<Rock>("Rock2");
    Moai* moai = w.add<Moai>("Moai");
    // Both rock sets and the Moai use t_rock4, yet its file is loaded once. A second load would
    // also give the later objects a different texture pointer and break the comparisons below.
    EXPECT_EQ(w.fileLoads["t_rock4"], 1);
    EXPECT_EQ(w.fileLoads["g_rock1"], 1);
    EXPECT_NE(one->rock_v[0], two->rock_v[0]);
    EXPECT_NE(one->ms_rock_v[3], two->ms_rock_v[3]);
    EXPECT_EQ(one->ms_rock_v[3]->texture, two->ms_rock_v[3]->texture);
    EXPECT_EQ(textureOf(*moai->moaiMesh(), 0), one->ms_rock_v[3]->texture);

    // A setting serves the two rocks of its pair, in that set only.
    one->ms_rock_v[0]->colorTransform.redOffset = 40;
    // Index 6 is rock 7, and 6 % 6 is 0, so it sees the offset of 40 written through setting 0.
    // The second set has its own setting and still reads 0.
    EXPECT_EQ(one->rock_v[6]->materialSetting()->colorTransform.redOffset, 40);
    EXPECT_EQ(two->rock_v[0]->materialSetting()->colorTransform.redOffset, 0);
}

TEST(SceneryTest, AMemberBlocksOnlyOnceTheLevelAddsItAndFollowsItsPlacing) {
    CatalogueWorld w;
    Rock* rock = w.add<Rock>("Rock1");
    wk::Entity probeEntity;
    // The box reaches 5 each way from the origin, which encloses the probe sphere of radius 5
    // exactly.
    probeEntity.setBounds(wk::BoundingVolume::box(glm::dvec3(-5), glm::dvec3(5)));
    wk::CollisionSphere probe({0, 0, 0}, 5);
    probe.attachTo(probeEntity);
    probeEntity.setPosition({1000, 30, 0});
    w.level().scene().attach(probeEntity);
    GameCollisionManager* collisions = w.level().gameCollisionManager();

    wk::Mesh* r1 = rock->rock_v[0];  // sphere (0, 30, 0), radius 30
    // The rock is placed before it is attached. Its sphere centre is then at (1000, 30, 0), right
    // on the probe, so scene membership is the one thing that changes between the next two checks.
    r1->setPosition({1000, 0, 0});
    EXPECT_FALSE(collisions->checkCollision(probe, BLOCK));
    w.level().scene().attach(*r1);
    EXPECT_TRUE(collisions->checkCollision(probe, BLOCK));
    // The same overlap is invisible on another channel, because the query mask has to match the
    // shape's own channel.
    EXPECT_FALSE(collisions->checkCollision(probe, GameCollisionManager::COLLISION_CHANNEL_TOUCH));
    // Scaled by 4 the centre rises to 120; the radius stays 30, so the probe at 30 is clear.
    r1->setScale({4, 4, 4});
    // The centres are now 90 apart and the radii add up to 35. Had the radius been scaled to 120
    // as well, the two would still overlap, so this check tells the two behaviours apart.
    EXPECT_FALSE(collisions->checkCollision(probe, BLOCK));
    probeEntity.setPosition({1000, 120, 0});
    EXPECT_TRUE(collisions->checkCollision(probe, BLOCK));
    // The probe still sits on the sphere's centre, so the miss that follows comes from visibility
    // alone.
    r1->setVisible(false);
    EXPECT_FALSE(collisions->checkCollision(probe, BLOCK));
}

TEST(SceneryTest, TreesJoinFourPartsOnSharedBarkAndLeafSettings) {
    CatalogueWorld w;
    Tree* tree = w.add<Tree>("Tree");
    EXPECT_EQ(w.message(), "");
    ASSERT_EQ(tree->tree_v.size(), 7u);
    // The named fields must point to the same meshes as the vector, in the same order.
    wk::Mesh* fields[] = {tree->tree1Mesh, tree->tree2Mesh, tree->tree3Mesh, tree->tree4Mesh,
                          tree->tree5Mesh, tree->tree6Mesh, tree->tree7Mesh};
    GameMaterialManager* materials = w.level().gameMaterialManager();
    auto* bark = static_cast<wk::Material*>(materials->getMat_Common_DifTex_Repeat());
    auto* leaves = static_cast<wk::Material*>(materials->getMat_Common_DifTexAlpha_Repeat_DS());
    for (int n = 0; n < 7; ++n) {
        SCOPED_TRACE(n + 1);
        wk::Mesh* m = tree->tree_v[n];
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m, fields[n]);
        EXPECT_EQ(m->scene(), nullptr);
        ASSERT_EQ(m->partCount(), 4u);
        const std::string t = "tree" + std::to_string(n + 1);
        // Comparing vertex counts ties the third joined part to the first leaf geometry, which
        // fixes the join order as two bark parts followed by two leaf parts.
        EXPECT_EQ(m->geometry()->part(2).vertexCount(),
                  w.store().getAsset(t + "leaves1_geom")->geometry()->part(0).vertexCount());
        EXPECT_EQ(m->part(0).material, bark);
        EXPECT_EQ(m->part(1).material, bark);
        EXPECT_EQ(m->part(2).material, leaves);
        EXPECT_EQ(m->part(3).material, leaves);
        // The first six trees share one group of four settings, numbered 1 and 2 for bark and
        // leaves. The seventh, at index 6, uses numbers 3 and 4 instead.
        const bool seventh = n == 6;
        EXPECT_EQ(m->part(0).setting, seventh ? tree->ms_treebark3 : tree->ms_treebark1);
        EXPECT_EQ(m->part(1).setting, seventh ? tree->ms_treebark4 : tree->ms_treebark2);
        EXPECT_EQ(m->part(2).setting, seventh ? tree->ms_treeleaves3 : tree->ms_treeleaves1);
        EXPECT_EQ(m->part(3).setting, seventh ? tree->ms_treeleaves4 : tree->ms_treeleaves2);
        EXPECT_EQ(m->bounds().kind(), wk::BoundingVolume::Kind::Sphere);
        // Index 5 is tree 6, the one tree with two capsules.
        EXPECT_EQ(wk::CollisionShape::capsulesOf(*m).size(), n == 5 ? 2u : 1u);
        for (auto* s : shapesOf(*m)) EXPECT_EQ(s->channel, BLOCK);
    }
    EXPECT_EQ(tree->ms_treeleaves4->texture, w.store().getAsset("t_treeleaves4")->texture());
    auto* trunk1 = static_cast<wk::CollisionCapsule*>(wk::CollisionShape::capsulesOf(*tree->tree1Mesh)[0]);
    EXPECT_EQ(trunk1->end1, glm::dvec3(0, 344.67, 15.05));
    EXPECT_EQ(trunk1->radius, 15.0);
}
