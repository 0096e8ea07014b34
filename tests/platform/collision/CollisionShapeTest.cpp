#include "platform/collision/CollisionShape.h"
#include "tests/platform/collision/CollisionTestShapes.h"

#include "platform/scene/Entity.h"
#include "platform/scene/Mesh.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A: an entity scaled by 2 at the origin. B: joint 1 of a posed mesh, 50 up and turned 90
// degrees about y, so B's local x runs along scene -z.
struct Pair {
    wk::Entity a;
    wk::Mesh b{nullptr};
    Pair() {
        a.setScale({2, 2, 2});
        const glm::dmat4 joint = glm::rotate(glm::translate(glm::dmat4(1.0), {0, 50, 0}), glm::radians(90.0), {0, 1, 0});
        b.setJointModelMatrices({glm::dmat4(1.0), joint});
    }
};

// Shape of a kind on A, centred at scene (0, 50 + d, 0), reaching 5 down whatever the scale.
std::unique_ptr<wk::CollisionShape> shapeOnA(wk::CollisionShapeKind kind, double d, wk::Entity& a) {
    const double y = (50 + d) / 2;  // local, before the scale of 2
    std::unique_ptr<wk::CollisionShape> s;
    switch (kind) {
        case wk::CollisionShapeKind::Sphere: s = std::make_unique<wk::CollisionSphere>(glm::dvec3(0, y, 0), 5); break;
        case wk::CollisionShapeKind::Capsule:
            s = std::make_unique<wk::CollisionCapsule>(glm::dvec3(-10, y, 0), glm::dvec3(10, y, 0), 5);
            break;
        default: s = std::make_unique<wk::CollisionBox>(glm::dvec3(0, y, 0), glm::dvec3(5, 5, 5)); break;
    }
    s->attachTo(a);
    return s;
}

// Shape of a kind on B's joint, centred at scene (0, 50, 0), reaching 2 up.
std::unique_ptr<wk::CollisionShape> shapeOnB(wk::CollisionShapeKind kind, wk::Mesh& b) {
    std::unique_ptr<wk::CollisionShape> s;
    switch (kind) {
        case wk::CollisionShapeKind::Sphere: s = std::make_unique<wk::CollisionSphere>(glm::dvec3(0), 2); break;
        case wk::CollisionShapeKind::Capsule:
            s = std::make_unique<wk::CollisionCapsule>(glm::dvec3(-10, 0, 0), glm::dvec3(10, 0, 0), 2);
            break;
        default: s = std::make_unique<wk::CollisionBox>(glm::dvec3(0), glm::dvec3(10, 2, 2)); break;
    }
    s->attachTo(b, 1);
    return s;
}

TEST(CollisionPairTests, AllNineKindPairsOnAScaledEntityAndAPosedJoint) {
    using K = wk::CollisionShapeKind;
    const K kinds[] = {K::Sphere, K::Capsule, K::Box};
    for (K ka : kinds) {
        for (K kb : kinds) {
            // 5 + 2 = 7 apart at most: 6 touches; 8 would touch only with scaled radii or extents.
            for (double d : {6.0, 7.0, 8.0}) {
                Pair p;
                auto a = shapeOnA(ka, d, p.a);
                auto b = shapeOnB(kb, p.b);
                const bool want = d <= 7.0;
                EXPECT_EQ(a->touches(*b), want) << int(ka) << " vs " << int(kb) << " at " << d;
                EXPECT_EQ(b->touches(*a), want) << int(kb) << " vs " << int(ka) << " at " << d;
            }
        }
    }
}

TEST(CollisionPairTests, JointShapesTurnWithTheJoint) {
    Pair p;
    // B's capsule and box run along scene z: a sphere 15 along x misses both, one 8 along z
    // touches both.
    wk::CollisionCapsule capsule({-10, 0, 0}, {10, 0, 0}, 2);
    wk::CollisionBox box({0, 0, 0}, {10, 1, 1});
    capsule.attachTo(p.b, 1);
    box.attachTo(p.b, 1);
    wk::CollisionSphere farX({7.5, 25, 0}, 2);  // scene (15, 50, 0)
    wk::CollisionSphere alongZ({0, 25, 4}, 2);  // scene (0, 50, 8)
    farX.attachTo(p.a);
    alongZ.attachTo(p.a);
    EXPECT_FALSE(farX.touches(capsule));
    EXPECT_FALSE(farX.touches(box));
    EXPECT_TRUE(alongZ.touches(capsule));
    EXPECT_TRUE(alongZ.touches(box));

    // Rotated boxes: a box turned 45 degrees about y clears a box beside its flat face.
    wk::Entity turned;
    turned.setRotation({0, 45, 0});
    wk::CollisionBox diamond({0, 0, 0}, {10, 10, 10});  // reaches 14.1 along x
    diamond.attachTo(turned);
    wk::Entity plain;
    wk::CollisionBox beside({25, 0, 0}, {10, 10, 10});  // starts at x = 15
    beside.attachTo(plain);
    EXPECT_TRUE(diamond.touches(beside) == false && beside.touches(diamond) == false);
    beside.centre = {24, 0, 0};  // starts at 14
    EXPECT_TRUE(diamond.touches(beside) && beside.touches(diamond));
}

TEST(CollisionShapeLists, ShapesAreListedByKindInBuildOrderAndLeaveWhenEitherSideGoes) {
    auto entity = std::make_unique<wk::Entity>();
    wk::CollisionSphere s1, s2;
    wk::CollisionBox box;
    wk::CollisionSphere door;
    OddShape odd;
    s2.attachTo(*entity);
    s1.attachTo(*entity);
    box.attachTo(*entity);
    door.setQueryOnly();
    door.attachTo(*entity);
    odd.attachTo(*entity);
    EXPECT_EQ(wk::CollisionShape::spheresOf(*entity), (std::vector<wk::EntityAttachment*>{&s2, &s1}));
    EXPECT_EQ(wk::CollisionShape::boxesOf(*entity), (std::vector<wk::EntityAttachment*>{&box}));
    EXPECT_TRUE(wk::CollisionShape::capsulesOf(*entity).empty());
    EXPECT_EQ(door.entity(), entity.get());
    EXPECT_FALSE(s1.touches(odd));  // no pair test for a fourth kind

    {
        wk::CollisionCapsule gone;
        gone.attachTo(*entity);
        EXPECT_EQ(wk::CollisionShape::capsulesOf(*entity).size(), 1u);
    }
    EXPECT_TRUE(wk::CollisionShape::capsulesOf(*entity).empty());

    // Re-attaching moves a shape to the end of its new entity's list.
    wk::Entity other;
    s2.attachTo(other, 3);
    EXPECT_EQ(wk::CollisionShape::spheresOf(*entity), (std::vector<wk::EntityAttachment*>{&s1}));
    EXPECT_EQ(s2.jointIndex(), 3);

    entity.reset();
    EXPECT_EQ(s1.entity(), nullptr);
    EXPECT_EQ(door.entity(), nullptr);
    glm::dmat4 f;
    s1.frame(f);
    EXPECT_EQ(f, glm::dmat4(1.0));
}

}  // namespace
