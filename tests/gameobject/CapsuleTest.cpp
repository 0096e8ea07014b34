/*
 * Checks a capsule that takes riders in at its door, seats them and climbs once fired.
 * CapsuleWorld attaches the capsule to the scene and counts its enter events, and atDoor puts
 * riders where the capsule looks for them. Nothing happens until actOnTimeTick is called: that
 * call takes in visible riders, makes them children of the capsule's mesh and, after fireApollo,
 * moves capsule and flame. The place a rider gets depends on how many children the mesh already
 * has, so the order of entry matters.
 */
#include "tests/gameobject/CatalogueWorld.h"
#include "tests/gameobject/RiderFixture.h"

#include "animators/GameSheetAnimator.h"
#include "game/GameEvent.h"
#include "gameobject/Apollo.h"
#include "gameobject/SeniorChair.h"
#include "platform/path/PathSurface.h"
#include "platform/scene/Mover.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>

using namespace catalogue;

namespace {

// A capsule parented as the level does, counting its entries.
struct CapsuleWorld : CatalogueWorld {
    Apollo* capsule = nullptr;
    int entries = 0;
    // A deque keeps references to its elements valid when more are appended; atDoor hands out such
    // references, and a vector could leave them dangling.
    std::deque<Rider> riders;

    CapsuleWorld() {
        capsule = add<Apollo>("Apollo");
        if (capsule->apollMesh()) level().scene().attach(*capsule->apollMesh());
        // The listener captures this, so a CapsuleWorld has to stay where it was built and must
        // not be copied or moved.
        capsule->addEventListener(Apollo::APOLLO_ENTER, [this](const GameEvent&) { ++entries; });
    }
    // A rider in the door zone.
    Rider& atDoor() { return riders.emplace_back(level(), glm::dvec3(0, 880, 200)); }
};

// Compares the position relative to the parent, not the one in the scene, and the turn about y.
void expectPlace(const wk::SceneNode& n, const glm::dvec3& position, double turn) {
    EXPECT_NEAR(glm::distance(n.position(), position), 0.0, 1e-9);
    EXPECT_NEAR(n.rotation().y, turn, 1e-9);
}

}  // namespace

TEST(CapsuleTest, TheCapsuleHoldsItsFlameAndThreeSeats) {
    CapsuleWorld w;
    EXPECT_EQ(w.message(), "");
    Apollo* a = w.capsule;
    ASSERT_NE(a->apollMesh(), nullptr);
    EXPECT_EQ(a->getMainEntity(), a->apollMesh());
    EXPECT_EQ(a->apollMesh()->partCount(), 2u);
    EXPECT_EQ(a->apollMesh()->pickPrecision(), wk::PickPrecision::None);
    // The flame is child 0 and the seats are children 1 to 3. These four are the count from which
    // the seating of riders starts.
    ASSERT_EQ(a->apollMesh()->childCount(), 4u);
    EXPECT_EQ(a->apollMesh()->child(0), a->apolloFlameMesh());
    EXPECT_FALSE(a->apolloFlameMesh()->visible());
    const char* names[3] = {"SeniorChair1", "SeniorChair2", "SeniorChair3"};
    const glm::dvec3 places[3] = {{30, 830, 50}, {30, 830, -50}, {-60, 830, 0}};
    const double turns[3] = {210, 330, 90};
    for (int i = 0; i < 3; ++i) {
        SeniorChair* seat = a->seat(i);
        EXPECT_EQ(seat->uniqueName(), names[i]);
        ASSERT_NE(seat->seniorchairMesh(), nullptr);
        EXPECT_EQ(a->apollMesh()->child(static_cast<std::size_t>(i) + 1), seat->seniorchairMesh());
        EXPECT_EQ(seat->seniorchairMesh()->position(), places[i]);
        EXPECT_EQ(seat->seniorchairMesh()->scale(), glm::dvec3(0.6));
        EXPECT_EQ(seat->seniorchairMesh()->rotation(), glm::dvec3(0, turns[i], 0));
        EXPECT_EQ(seat->seniorchairMesh()->partCount(), 2u);
        const auto& seatPaths = wk::PathSurface::surfacesOf(*seat->seniorchairMesh());
        ASSERT_EQ(seatPaths.size(), 1u);
        EXPECT_TRUE(static_cast<wk::PathSurface*>(seatPaths[0])->pass);
    }
    // The door asks but is on no list; the floor is walkable.
    EXPECT_TRUE(wk::CollisionShape::capsulesOf(*a->apollMesh()).empty());
    EXPECT_EQ(a->doorCollision()->entity(), a->apollMesh());
    ASSERT_EQ(wk::PathSurface::surfacesOf(*a->apollMesh()).size(), 1u);
    EXPECT_TRUE(w.level().gameObjectManager()->isActing(a));
}

TEST(CapsuleTest, RidersAreSeatedByTheChildCountOnePerTick) {
    CapsuleWorld w;
    struct Row {
        glm::dvec3 position;
        double turn;
    };
    // Places are relative to the capsule, for child counts of 4, 5 and 6 in that order. Each turn
    // is that of the matching seat less 180 degrees: 210 gives 30, 330 gives 150 and 90 gives -90.
    const Row rows[] = {{{45, 824, -80}, 30}, {{45, 824, 80}, 150}, {{-85, 824, 0}, -90}};
    for (const Row& row : rows) {
        Rider& r = w.atDoor();
        const int before = w.entries;
        w.capsule->actOnTimeTick();
        EXPECT_EQ(r.mesh.parent(), w.capsule->apollMesh());
        expectPlace(r.mesh, row.position, row.turn);
        EXPECT_EQ(w.entries, before + 1);
        // Seated riders are out of the door and are not taken again.
        w.capsule->actOnTimeTick();
        EXPECT_EQ(w.entries, before + 1);
    }
    // Full: one more at the door stays out, unannounced.
    Rider& late = w.atDoor();
    // The mesh now has seven children, four of its own and three riders, and that is where it
    // stops taking more.
    w.capsule->actOnTimeTick();
    EXPECT_EQ(late.mesh.parent(), &w.level().scene());
    EXPECT_EQ(w.entries, 3);
}

TEST(CapsuleTest, TwoEnteringInOneTickAtSixChildrenAreBothTakenIn) {
    CapsuleWorld w;
    wk::Mesh* m = w.capsule->apollMesh();
    for (int i = 0; i < 2; ++i) {
        w.atDoor();
        w.capsule->actOnTimeTick();
    }
    // Four children of its own and two riders: one place is left, yet two riders arrive before the
    // next tick.
    ASSERT_EQ(m->childCount(), 6u);
    Rider& first = w.atDoor();
    Rider& second = w.atDoor();
    w.capsule->actOnTimeTick();
    EXPECT_EQ(first.mesh.parent(), m);
    EXPECT_EQ(second.mesh.parent(), m);
    EXPECT_EQ(w.entries, 4);
    // The first to enter takes the last seat as child 6; the second becomes child 7 with no seat
    // to go to.
    expectPlace(*m->child(6), {-85, 824, 0}, -90);
    // The second keeps its place in the world.
    EXPECT_NEAR(glm::distance(m->child(7)->scenePosition(), glm::dvec3(0, 880, 200)), 0.0, 1e-9);
}

TEST(CapsuleTest, HiddenBodiesAreNotTakenAndTheFlameWaitsForTheFiring) {
    CapsuleWorld w;
    Rider& hidden = w.atDoor();
    hidden.mesh.setVisible(false);
    w.capsule->actOnTimeTick();
    EXPECT_EQ(hidden.mesh.parent(), &w.level().scene());
    EXPECT_EQ(w.entries, 0);
    // The tick above left the flame's clock at 0, as the capsule has not been fired.
    EXPECT_EQ(w.capsule->flameAnimator()->absoluteTime(), 0.0);

    // Taken in, then fired: the rider climbs with the capsule, 4 units a tick.
    hidden.mesh.setVisible(true);
    w.capsule->actOnTimeTick();
    ASSERT_EQ(hidden.mesh.parent(), w.capsule->apollMesh());
    // Read after seating, because taking the seat itself changes the rider's height.
    const double y = hidden.mesh.scenePosition().y;
    w.capsule->fireApollo();
    EXPECT_TRUE(w.capsule->apolloFlameMesh()->visible());
    for (int i = 0; i < 10; ++i) w.capsule->actOnTimeTick();
    EXPECT_NEAR(hidden.mesh.scenePosition().y - y, 40.0, 1e-9);
    // Only the ten ticks after firing count, 10 times 40 ms; the two before it add nothing.
    EXPECT_EQ(w.capsule->flameAnimator()->absoluteTime(), 400.0);
    EXPECT_DOUBLE_EQ(w.capsule->flameAnimator()->current().offsetU, 0.5);
}

TEST(CapsuleTest, AMissingModelLeavesTheCapsuleOutWithAMessage) {
    CatalogueWorld w;
    // Skipping add leaves the model's file unloaded, so the capsule is born without a mesh.
    auto capsule = std::make_unique<Apollo>("Apollo", &w.level());
    Apollo* raw = capsule.get();
    w.level().gameObjectManager()->registerThenBirth(std::move(capsule));
    EXPECT_EQ(raw->apollMesh(), nullptr);
    EXPECT_THAT(w.message(), ::testing::HasSubstr("apollo_geom"));
    // Nothing is compared after these calls: the test passes if both return although there is no
    // mesh to move.
    raw->actOnTimeTick();
    raw->fireApollo();
}
