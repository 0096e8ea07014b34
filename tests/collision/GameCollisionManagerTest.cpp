/*
 * Checks which shapes a collision query reports for a source shape, from the partition cells
 * through the filters to the pair tests. Most scenes put two entities at the same spot and give
 * them overlapping shapes, so a missing hit points to a filter and not to geometry. The untyped
 * queries answer yes or no and can also fill a list without repeats, whereas the typed collectors
 * return the list itself and append a hit again for a further shared cell.
 */
#include "tests/collision/CollisionWorld.h"

#include "platform/collision/CollisionShape.h"
#include "tests/platform/collision/CollisionTestShapes.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using CM = GameCollisionManager;
using Shapes = CM::CollectVector;

// Counts how often a query gets as far as the pair test against a sphere. The count rises before
// the base class answers, so a miss is counted too, and it is mutable because the overridden
// method is const.
class CountingCapsule : public wk::CollisionCapsule {
public:
    using CollisionCapsule::CollisionCapsule;
    mutable int asked = 0;
    bool touchesSphere(const wk::CollisionSphere& o) const override { return ++asked, CollisionCapsule::touchesSphere(o); }
};

// A button and a character standing on it: hip (7) and hand (9) both touch the button.
struct ButtonScene : CollisionWorld {
    // Both entities stand at one point, so the local offsets of the shapes decide what touches.
    // Button and hip are 1 apart with radii 2.5 + 3, button and hand 1 apart with radii 2.5 + 1.
    // Hip and hand overlap each other as well, which is what puts the own-entity rule to the test.
    wk::Entity& buttonEntity = entity({100, 0, 100});
    wk::Entity& character = entity({100, 0, 100});
    wk::CollisionSphere button{{0, 0, 0}, 2.5};
    wk::CollisionSphere hip{{0, 1, 0}, 3};
    wk::CollisionSphere hand{{1, 0, 0}, 1};
    ButtonScene() {
        button.channel = CM::COLLISION_CHANNEL_TOUCH;
        // Only the hip carries BLOCK and only the hand carries TRIGGER, so a mask of one of these
        // bits singles out one shape. A candidate passes when its channel and the mask share a
        // bit, which is why mask 0 finds nothing.
        hip.channel = CM::COLLISION_CHANNEL_TOUCH | CM::COLLISION_CHANNEL_BLOCK | CM::COLLISION_CHANNEL_ATTACH;
        hand.channel = CM::COLLISION_CHANNEL_TOUCH | CM::COLLISION_CHANNEL_TRIGGER;
        button.attachTo(buttonEntity);
        hip.attachTo(character);
        hand.attachTo(character);
    }
};

// The filters are not symmetrical. A candidate has to be active, visible and on a masked channel,
// but the source's own active flag and channel are not consulted: with both cleared, the button
// still finds the hand. The source does need an entity that is in the scene and inside a layer.
TEST(GameCollisionFilters, ChannelMasksOwnEntityAndCandidateState) {
    struct Case {
        const char* what;
        std::uint32_t mask;
        void (*setUp)(ButtonScene&);
        bool sourceIsHand;
        bool want;
        // A function instead of a ready list, because each case runs on its own scene and the
        // shapes have no address until that scene exists. The order counts in the comparison: the
        // hip comes before the hand, as they were attached.
        std::vector<const wk::CollisionShape*> (*collected)(ButtonScene&);
    } cases[] = {
        {"trigger finds the hand only", 8, nullptr, false, true, [](ButtonScene& s) { return std::vector<const wk::CollisionShape*>{&s.hand}; }},
        {"block finds the hip only", 2, nullptr, false, true, [](ButtonScene& s) { return std::vector<const wk::CollisionShape*>{&s.hip}; }},
        {"all finds both", 255, nullptr, false, true, [](ButtonScene& s) { return std::vector<const wk::CollisionShape*>{&s.hip, &s.hand}; }},
        {"mask 0 finds nothing", 0, nullptr, false, false, [](ButtonScene&) { return std::vector<const wk::CollisionShape*>{}; }},
        {"the hand never finds its own hip", 255, nullptr, true, true, [](ButtonScene& s) { return std::vector<const wk::CollisionShape*>{&s.button}; }},
        {"an inactive candidate", 8, [](ButtonScene& s) { s.hand.active = false; }, false, false, [](ButtonScene&) { return std::vector<const wk::CollisionShape*>{}; }},
        {"an invisible candidate", 255, [](ButtonScene& s) { s.character.setVisible(false); }, false, false, [](ButtonScene&) { return std::vector<const wk::CollisionShape*>{}; }},
        {"an inactive source still asks", 8, [](ButtonScene& s) { s.button.active = false; s.button.channel = 0; }, false, true, [](ButtonScene& s) { return std::vector<const wk::CollisionShape*>{&s.hand}; }},
        {"a source outside every layer", 255, [](ButtonScene& s) { s.buttonEntity.setPosition({1e300, 0, 0}); }, false, false, [](ButtonScene&) { return std::vector<const wk::CollisionShape*>{}; }},
        {"a source at NaN", 255, [](ButtonScene& s) { s.buttonEntity.setPosition({std::numeric_limits<double>::quiet_NaN(), 0, 0}); }, false, false, [](ButtonScene&) { return std::vector<const wk::CollisionShape*>{}; }},
        {"a candidate at NaN", 255, [](ButtonScene& s) { s.character.setPosition({std::numeric_limits<double>::quiet_NaN(), 0, 0}); }, false, false, [](ButtonScene&) { return std::vector<const wk::CollisionShape*>{}; }},
        {"a source on no entity", 255, [](ButtonScene& s) { s.button.detach(); }, false, false, [](ButtonScene&) { return std::vector<const wk::CollisionShape*>{}; }},
        {"a source outside the scene", 255, [](ButtonScene& s) { s.level->scene().detach(s.buttonEntity); }, false, false, [](ButtonScene&) { return std::vector<const wk::CollisionShape*>{}; }},
    };
    for (const Case& c : cases) {
        // A new scene per case keeps one set-up, such as a detached or moved entity, from carrying
        // over into the next.
        ButtonScene s;
        if (c.setUp) c.setUp(s);
        const wk::CollisionShape& src = c.sourceIsHand ? static_cast<wk::CollisionShape&>(s.hand) : s.button;
        EXPECT_EQ(s.collision().checkCollision(src, c.mask), c.want) << c.what;
        Shapes collected;
        // Asking for the list must not change the answer, so the same query runs once without and
        // once with it.
        EXPECT_EQ(s.collision().checkCollision(src, c.mask, &collected), c.want) << c.what;
        EXPECT_EQ(std::vector<const wk::CollisionShape*>(collected.begin(), collected.end()), c.collected(s)) << c.what;
    }
}

// An invisible entity is where the two kinds of query part. The yes/no query skips the character,
// while the typed collector still returns its hand; the hip stays out because it lacks TRIGGER.
// Once the hand is inactive, the collector drops it as well.
TEST(GameCollisionFilters, TypedCollectorsCountInvisibleEntitiesButNotInactiveShapes) {
    ButtonScene s;
    s.character.setVisible(false);
    std::vector<wk::CollisionSphere*> found;
    EXPECT_FALSE(s.collision().checkCollisionSphere(s.button));
    s.collision().checkCollisionSphereToSphere(s.button, found, CM::COLLISION_CHANNEL_TRIGGER);
    EXPECT_EQ(found, (std::vector<wk::CollisionSphere*>{&s.hand}));
    found.clear();
    s.hand.active = false;
    EXPECT_TRUE(s.collision().checkCollisionSphereToSphere(s.button, found, CM::COLLISION_CHANNEL_TRIGGER).empty());
    // A source outside every layer collects nothing.
    s.buttonEntity.setPosition({0, 1e300, 0});
    EXPECT_TRUE(s.collision().checkCollisionSphereToSphere(s.button, found).empty());
}

// The bounds run from -5 to 5 in x, across the border at 0 between columns 4 and 5. In z they run
// from 5 to 15, which stays in row 5, so the cells are 5 * 10 + 4 = 54 and 55. At z = 0 they would
// straddle two rows as well and share four cells, which would change the count of typed hits
// below.
TEST(GameCollisionFilters, TwoSharedCellsAndAListThatAlreadyHoldsTheHit) {
    CollisionWorld w;
    // Both straddle the border between cells 54 and 55 (x = 0).
    wk::Entity& a = w.entity({0, 0, 10});
    wk::Entity& b = w.entity({0, 0, 10});
    ASSERT_EQ(w.partition().getIntersectingNodeDictionaryForNode(a.partitionNode()).size(), 2u);
    ASSERT_EQ(w.partition().getIntersectingNodeDictionaryForNode(b.partitionNode()).size(), 2u);
    wk::CollisionSphere src({0, 0, 0}, 2);
    wk::CollisionSphere other({1, 0, 0}, 2);
    src.attachTo(a);
    other.attachTo(b);

    Shapes collected;
    // The other sphere is met in both shared cells but listed once. With a list given, true means
    // that something new was added to it, not merely that something touches.
    EXPECT_TRUE(w.collision().checkCollision(src, CM::COLLISION_CHANNEL_ALL, &collected));
    EXPECT_EQ(collected, (Shapes{&other}));
    // Already listed: nothing appended, and the answer is false.
    EXPECT_FALSE(w.collision().checkCollision(src, CM::COLLISION_CHANNEL_ALL, &collected));
    EXPECT_EQ(collected, (Shapes{&other}));

    // The typed collector neither clears the list nor looks for repeats: the one entry already
    // there plus one for each of the two shared cells makes three. Callers that need distinct
    // shapes have to remove repeats themselves.
    std::vector<wk::CollisionSphere*> typed{&other};
    w.collision().checkCollisionSphereToSphere(src, typed);
    EXPECT_EQ(typed, (std::vector<wk::CollisionSphere*>{&other, &other, &other}));
}

// The sphere would hit the target too, being 1 away with radii 2 + 1, so its count of 0 shows that
// the search ended at the capsule's hit. It also shows that the order of asking is not the order
// of attachment.
TEST(GameCollisionFilters, CheckAllCollisionStopsAtTheCapsule) {
    CollisionWorld w;
    wk::Entity& mover = w.entity({300, 0, 300});
    wk::Entity& wall = w.entity({300, 0, 300});
    CountingSphere sphere({0, 0, 0}, 2);
    CountingCapsule capsule({0, 0, 0}, {0, 5, 0}, 1);
    sphere.attachTo(mover);  // built first, asked second
    capsule.attachTo(mover);
    wk::CollisionSphere target({0, 1, 0}, 1);
    target.attachTo(wall);
    EXPECT_TRUE(w.collision().checkAllCollision(mover));
    EXPECT_EQ(capsule.asked, 1);
    EXPECT_EQ(sphere.asked, 0);
    // Without a hit the capsule no longer ends the search, so the sphere gets its turn as well.
    // Its count can stay at 0 only because the inactive target is dropped before any geometry is
    // computed.
    target.active = false;
    EXPECT_FALSE(w.collision().checkAllCollision(mover));
    EXPECT_EQ(sphere.asked, 0);  // the filters come before the pair tests
}

// The odd shape sits on the button's entity, in the same cell as the character, so candidates are
// at hand and the empty result comes from the kind of the source.
TEST(GameCollisionFilters, AShapeOfAFourthKindFindsNothing) {
    ButtonScene s;
    OddShape odd;
    odd.attachTo(s.buttonEntity);
    Shapes collected;
    EXPECT_FALSE(s.collision().checkCollision(odd));
    EXPECT_FALSE(s.collision().checkCollision(odd, CM::COLLISION_CHANNEL_ALL, &collected));
    EXPECT_TRUE(collected.empty());
}

// Every source overlaps all three targets and also the other shapes on its own entity, so a list
// of exactly one shows that the own entity was left out. The position lies well inside one cell,
// with column and row both floor((-500 + 10240) / 2048) = 4; across a border the collectors would
// report the same shape twice.
TEST(GameCollisionCollectors, EachOfTheNineFindsItsOwnKind) {
    CollisionWorld w;
    wk::Entity& srcEntity = w.entity({-500, 0, -500});
    wk::Entity& targets = w.entity({-500, 0, -500});
    wk::CollisionSphere sSrc({0, 0, 0}, 1), sDst({0, 0, 1}, 1);
    wk::CollisionCapsule cSrc({0, 0, 0}, {0, 2, 0}, 1), cDst({1, 0, 0}, {1, 2, 0}, 1);
    wk::CollisionBox bSrc({0, 0, 0}, {1, 1, 1}), bDst({0, 1.5, 0}, {1, 1, 1});
    // The list type is spelled out because pointers to three different classes give the compiler
    // no common element type to deduce.
    for (wk::CollisionShape* s : std::initializer_list<wk::CollisionShape*>{&sSrc, &cSrc, &bSrc}) s->attachTo(srcEntity);
    for (wk::CollisionShape* s : std::initializer_list<wk::CollisionShape*>{&sDst, &cDst, &bDst}) s->attachTo(targets);
    CM& cm = w.collision();
    std::vector<wk::CollisionSphere*> spheres;
    std::vector<wk::CollisionCapsule*> capsules;
    std::vector<wk::CollisionBox*> boxes;
    // Works on the reference that the collector returns and empties it at the end. Since
    // collectors append, a list left full would spoil the next check that uses the same vector.
    // The test for empty guards list[0], as EXPECT_EQ does not stop the test on failure.
    auto check = [&](auto& list, auto* want, const char* what) {
        EXPECT_EQ(list.size(), 1u) << what;
        if (!list.empty()) {
            EXPECT_EQ(list[0], want) << what;
        }
        list.clear();
    };
    check(cm.checkCollisionSphereToSphere(sSrc, spheres), &sDst, "sphere-sphere");
    check(cm.checkCollisionSphereToCapsule(sSrc, capsules), &cDst, "sphere-capsule");
    check(cm.checkCollisionSphereToCube(sSrc, boxes), &bDst, "sphere-box");
    check(cm.checkCollisionCapsuleToSphere(cSrc, spheres), &sDst, "capsule-sphere");
    check(cm.checkCollisionCapsuleToCapsule(cSrc, capsules), &cDst, "capsule-capsule");
    check(cm.checkCollisionCapsuleToCube(cSrc, boxes), &bDst, "capsule-box");
    check(cm.checkCollisionCubeToSphere(bSrc, spheres), &sDst, "box-sphere");
    check(cm.checkCollisionCubeToCapsule(bSrc, capsules), &cDst, "box-capsule");
    check(cm.checkCollisionCubeToCube(bSrc, boxes), &bDst, "box-box");
    // The masks filter the collectors too.
    bDst.channel = CM::COLLISION_CHANNEL_BLOCK;
    // The box now carries BLOCK alone and shares no bit with TOUCH, so the pair that was found
    // just above is filtered out.
    EXPECT_TRUE(cm.checkCollisionCubeToCube(bSrc, boxes, CM::COLLISION_CHANNEL_TOUCH).empty());
    // The boolean queries by kind agree.
    EXPECT_TRUE(cm.checkCollisionCapsule(cSrc, CM::COLLISION_CHANNEL_BLOCK));
    EXPECT_TRUE(cm.checkCollisionCube(bSrc));
}

}  // namespace
