/*
 * Checks how a scene keeps its spatial partition up to date and draws through it. Changes to
 * entities queue reports in the scene; applying them, directly or as part of collectVisible, asks
 * the root node where each entity belongs, and a later traversal offers the held nodes to a
 * collector. A recording root stands in for a real partition, so the tests can compare the
 * reports, removals and held nodes with what each change should cause. The last two tests cover
 * the default single-cell root and the replacement of a partition.
 */
#include "SceneTestUtil.h"

#include "platform/scene/Camera.h"
#include "platform/scene/DefaultPartitionNode.h"
#include "platform/scene/DrawCollector.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Partition3D.h"
#include "platform/scene/Primitives.h"
#include "platform/scene/Scene.h"

#include <algorithm>
#include <memory>
#include <vector>

using namespace wk;

namespace {

// Records every report and offers each entity twice, like a partition with two layers.
class RecordingRoot : public PartitionNode {
public:
    // Gets one entry per call, duplicates included, so counting an entity here shows how often it
    // was reported.
    std::vector<Entity*> found;
    std::vector<Entity*> removed;
    std::vector<EntityNode*> held;
    bool visibleLayer = true;

    // Returning this makes the root the holder of every node, which the first test reads back
    // through holder(). A repeated report is logged again, but the node is held only once, so a
    // single erase in removeNode is enough to drop it.
    PartitionNode* findPartitionForEntity(Entity& e) override {
        found.push_back(&e);
        if (std::find(held.begin(), held.end(), &e.partitionNode()) == held.end()) held.push_back(&e.partitionNode());
        return this;
    }
    void removeNode(EntityNode& n) override {
        removed.push_back(&n.entity());
        // The node must be held at this point, because erase needs a valid position and not end().
        held.erase(std::find(held.begin(), held.end(), &n));
    }
    void acceptTraverser(PartitionTraverser& t) override {
        // The second pass offers the same nodes again, so drawing an entity once depends on the
        // traverser rejecting repeats. A refused enter ends the whole walk.
        for (int pass = 0; pass < 2; ++pass) {
            if (!t.enter(*this)) return;
            for (EntityNode* n : held) t.offer(*n);
        }
    }
    bool isInFrustum(const FrustumPlane*, int) const override { return visibleLayer; }
};

struct PartitionFixture : ::testing::Test {
    Scene scene;
    RecordingRoot* root = nullptr;
    std::unique_ptr<Geometry> cube = Primitives::cube(2, 2, 2);
    PartitionFixture() {
        auto r = std::make_unique<RecordingRoot>();
        // The raw pointer is taken before the move. From then on the scene's partition owns the
        // root, and the tests only look at it through this pointer.
        root = r.get();
        scene.setPartition(std::make_unique<Partition3D>(std::move(r)));
    }
    std::size_t reportsFor(const Entity& e) const {
        return static_cast<std::size_t>(std::count(root->found.begin(), root->found.end(), &e));
    }
};

}  // namespace

TEST_F(PartitionFixture, ReportsAreQueuedOncePerEntityAndAppliedOnDemand) {
    Mesh a(cube.get()), b(cube.get());
    scene.attach(a);
    a.attach(b);
    a.setPosition({10, 0, 0});
    a.setY(5);
    // Four calls touched the two meshes, and moving a also affects its child b, yet each entity
    // waits in the queue once.
    EXPECT_EQ(scene.pendingUpdateCount(), 2u);
    EXPECT_TRUE(root->found.empty());  // nothing before the apply
    scene.partition().applyPendingUpdates();
    EXPECT_EQ(reportsFor(a), 1u);
    EXPECT_EQ(reportsFor(b), 1u);
    // The node carries the scene bounds at the time of the report.
    expectNear(b.partitionNode().worldMin(), {9, 4, -1});
    // b sits at a's origin, (10, 5, 0) after setY, and a cube of edge 2 reaches 1 to each side of
    // it.
    expectNear(b.partitionNode().worldMax(), {11, 6, 1});
    EXPECT_EQ(b.partitionNode().holder(), root);
    EXPECT_EQ(scene.pendingUpdateCount(), 0u);
}

TEST_F(PartitionFixture, ChangesOfTransformBoundsVisibilityAndParentMarkDescendants) {
    Mesh a(cube.get()), b(cube.get()), c(cube.get());
    SceneNode plain;
    scene.attach(a);
    a.attach(plain);
    plain.attach(b);  // entities below a non-entity still count
    scene.attach(c);
    scene.applyPendingUpdates();
    // Drops the reports caused by attaching, so that the checks below see only their own change.
    root->found.clear();
    // Applies the queue, compares and clears, so each call covers the changes since the one
    // before. Both lists are sorted by address because the order of reports doesn't matter here,
    // while a double report would still fail the comparison.
    const auto expectReported = [&](std::vector<Entity*> expected) {
        scene.applyPendingUpdates();
        std::sort(expected.begin(), expected.end());
        std::sort(root->found.begin(), root->found.end());
        EXPECT_EQ(root->found, expected);
        root->found.clear();
    };
    a.setRotationY(10);
    expectReported({&a, &b});
    // Marking runs downwards only: a, the parent of the moved node, is not reported.
    plain.setPosition({1, 0, 0});
    expectReported({&b});
    a.setVisible(false);
    expectReported({&a, &b});
    c.setBounds(BoundingVolume::sphere({0, 0, 0}, 50));
    expectReported({&c});
    // Moves plain from a to c. Only b changes its place in the scene, so neither the old nor the
    // new parent is reported.
    c.attach(plain);  // re-parenting
    expectReported({&b});
    // With no change in between, applying again must report nothing.
    expectReported({});
}

TEST_F(PartitionFixture, LeavingTheSceneRemovesTheNodeAtOnce) {
    // On the heap, so that the test can destroy the parent while its child is still alive.
    auto a = std::make_unique<Mesh>(cube.get());
    Mesh child(cube.get());
    scene.attach(*a);
    a->attach(child);
    a->setX(3);  // queued, never applied
    a->removeFromParent();
    EXPECT_EQ(scene.pendingUpdateCount(), 0u);
    EXPECT_TRUE(root->removed.empty());  // never placed, nothing to remove
    scene.attach(*a);
    scene.applyPendingUpdates();
    a.reset();  // destroying an entity in the scene removes it and its subtree
    // One removal for the mesh and one for its child. The child object itself survives, detached
    // from the scene.
    EXPECT_EQ(root->removed.size(), 2u);
    EXPECT_TRUE(root->held.empty());
    EXPECT_TRUE(scene.entities().empty());
    EXPECT_EQ(child.scene(), nullptr);
}

TEST_F(PartitionFixture, TraversalDrawsEachEntityOnceAndCulls) {
    Camera cam;
    scene.attach(cam);
    Mesh front(cube.get()), behind(cube.get()), hiddenChild(cube.get());
    SceneNode hiddenParent;
    for (Mesh* m : {&front, &behind}) scene.attach(*m);
    scene.attach(hiddenParent);
    hiddenParent.attach(hiddenChild);
    front.setPosition({0, 0, 100});
    behind.setPosition({0, 0, -100});
    hiddenChild.setPosition({0, 0, 100});
    hiddenParent.setVisible(false);  // visibility includes the ancestors
    DrawCollector collector;
    scene.collectVisible(cam, 1.0, collector);
    // Of the four entities only front is left: the camera is not collected, behind lies at z =
    // -100 behind the viewer, and the third mesh has a hidden parent.
    ASSERT_EQ(collector.entities().size(), 1u);
    EXPECT_EQ(collector.entities()[0], &front);
    expectNear(collector.entryPoint, {0, 0, 0});
    // Reports are applied before drawing: a move shows in the same frame.
    behind.setPosition({0, 0, 200});
    scene.collectVisible(cam, 1.0, collector);
    EXPECT_EQ(collector.entities().size(), 2u);
    // Both meshes are still ahead of the camera, but the root now fails its frustum test, so
    // nothing beneath it is drawn.
    root->visibleLayer = false;
    scene.collectVisible(cam, 1.0, collector);
    EXPECT_TRUE(collector.entities().empty());
}

TEST(DefaultPartition, HoldsEveryEntityInOneCell) {
    Scene scene;
    Camera cam;
    auto cube = Primitives::cube(1, 1, 1);
    Mesh a(cube.get()), b(cube.get());
    scene.attach(cam);
    scene.attach(a);
    scene.attach(b);
    a.setZ(50);
    b.setZ(60);
    // The cast is unchecked and relies on a new scene starting with the default root.
    auto& root = static_cast<DefaultPartitionNode&>(scene.partition().rootNode());
    DrawCollector collector;
    scene.collectVisible(cam, 1.0, collector);
    // The camera is held in the cell like the two meshes, but it is not drawn, hence 3 here and 2
    // below.
    EXPECT_EQ(root.size(), 3u);
    EXPECT_EQ(collector.entities().size(), 2u);
    a.setZ(70);  // a re-report does not add it twice
    scene.applyPendingUpdates();
    EXPECT_EQ(root.size(), 3u);
    b.removeFromParent();
    // Removal takes effect without applying updates, unlike the moves above.
    EXPECT_EQ(root.size(), 2u);
}

TEST(PartitionSwap, NewPartitionGetsEveryEntity) {
    Scene scene;
    auto cube = Primitives::cube(1, 1, 1);
    Mesh a(cube.get());
    scene.attach(a);
    // Empties the queue first, so the report found later can only come from the change of
    // partition.
    scene.applyPendingUpdates();
    auto r = std::make_unique<RecordingRoot>();
    RecordingRoot* root = r.get();
    scene.setPartition(std::make_unique<Partition3D>(std::move(r)));
    EXPECT_EQ(scene.partition().scene(), &scene);
    scene.applyPendingUpdates();
    ASSERT_EQ(root->found.size(), 1u);
    EXPECT_EQ(root->found[0], &a);
}
