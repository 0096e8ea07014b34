#include "core/partition/GamePartition3D.h"

#include "platform/scene/Entity.h"
#include "platform/scene/PartitionTraverser.h"
#include "platform/scene/Scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A scene with the game's partition and boxes placed by their scene bounds.
struct World {
    wk::Scene scene;
    GamePartition3D* partition;
    std::vector<std::unique_ptr<wk::Entity>> entities;

    explicit World(std::vector<GamePartitionLayer> layers) {
        auto p = std::make_unique<GamePartition3D>(std::move(layers));
        partition = p.get();
        scene.setPartition(std::move(p));
    }
    wk::Entity& box(const glm::dvec3& min, const glm::dvec3& max) {
        entities.push_back(std::make_unique<wk::Entity>());
        wk::Entity& e = *entities.back();
        e.setBounds(wk::BoundingVolume::box(min, max));
        scene.attach(e);
        return e;
    }
    const std::vector<std::int32_t>& cells(wk::Entity& e) {
        return partition->getIntersectingNodeDictionaryForNode(e.partitionNode());
    }
    GamePartitionRootNode& root() { return partition->gameRootNode(); }
};

// Records what a walk offers, in order; planes as given.
struct Recorder : wk::PartitionTraverser {
    std::vector<const wk::Entity*> offered;
    void offer(wk::EntityNode& node) override { offered.push_back(&node.entity()); }
};

std::vector<GamePartitionLayer> tenByTen() { return {GamePartitionLayer(0, 0, 0, 81920, 10, 10, 10)}; }

std::vector<GamePartitionLayer> moonCity() {
    return {GamePartitionLayer(0, 0, 0, 81920, 7, 20, 10), GamePartitionLayer(0, 512000, 0, 409600, 22, 1, 1)};
}

TEST(GamePartitionArithmetic, PointLookupAcrossTheTenByTenLayer) {
    World w(tenByTen());
    const GamePartitionLayer& layer = w.root().layer_v()[0];
    EXPECT_EQ(layer.x0(), -10240);
    EXPECT_EQ(layer.x1(), 10240);
    EXPECT_EQ(layer.xzHalfCellLength(), 1024);
    struct Case {
        double x, y, z;
        std::int32_t cell;
    } cases[] = {
        {-10240, 0, -10240, 0},
        {10240, 0, 10240, 99},                     // the upper faces belong to the last column and row
        {10240, 0, -10240, 9},
        {-10240 + 2048 * 3 + 5, 81920, -10240 + 2048 * 5, 53},  // the top face counts
        {0, 81921, 0, -1},                         // one unit above the top
        {-10241, 0, 0, -1},
        {kNaN, 0, 0, -1},
        {0, kNaN, 0, -1},
        {1e300, 0, 0, -1},
        {-1e300, 0, -1e300, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(w.partition->findLayerCellIndexForPoint(c.x, c.y, c.z), c.cell) << c.x << "," << c.y << "," << c.z;
    }
    // The root takes (y, z, x).
    const double x = -10240 + 2048 * 3, z = -10240 + 2048 * 5;
    EXPECT_EQ(w.root().findLayerCellIndexForPoint(0, z, x), 53);
    EXPECT_EQ(w.root().findLayerCellIndexForPoint(0, x, z), 35);
    EXPECT_EQ(w.root().findLayerIndexForPoint(81921, 0, 0), -1);
}

TEST(GamePartitionArithmetic, StartIndicesAndCellCountOfTwoLayers) {
    World w(moonCity());
    EXPECT_EQ(w.root().layerStartIndex_v(), (std::vector<std::int32_t>{0, 200}));
    EXPECT_EQ(w.root().cellCount(), 201);
    EXPECT_EQ(w.partition->findLayerCellIndexForPoint(0, 512000, 0), 200);
    EXPECT_EQ(w.partition->findLayerCellIndexForPoint(0, 90000, 0), -1);
    EXPECT_EQ(w.root().layerIndexForCell(199), 0);
    EXPECT_EQ(w.root().layerIndexForCell(200), 1);
}

TEST(GamePartitionArithmetic, EntityCentresAreRoundedIntegers) {
    // A layer whose lower face is y = -2: bounds -3..0 have centre -2 (inside), -0.5..0 have 0.
    World w({GamePartitionLayer(0, -3, 0, 1, 4, 1, 1)});
    EXPECT_EQ(w.cells(w.box({0, -3, 0}, {1, 0, 1})), (std::vector<std::int32_t>{0}));
    World up({GamePartitionLayer(0, 1, 0, 1, 4, 1, 1)});  // y from 0 to 2
    EXPECT_EQ(up.cells(up.box({0, -0.5, 0}, {1, 0, 1})), (std::vector<std::int32_t>{0}));
    World below({GamePartitionLayer(0, -2, 0, 1, 4, 1, 1)});  // y from -3 to -1: centre 0 is out
    EXPECT_TRUE(below.cells(below.box({0, -0.5, 0}, {1, 0, 1})).empty());
}

TEST(GamePartitionPlacement, BoundsBeyondTheLayerGetItsBorderCells) {
    World w(tenByTen());
    // Centre in cell 0, reaching past the lower x and z faces.
    wk::Entity& e = w.box({-12000, 0, -12000}, {-10240 + 2048 + 10, 10, -8400});
    EXPECT_EQ(w.cells(e), (std::vector<std::int32_t>{0, 1}));
    wk::Entity& wide = w.box({-50000, 0, 0}, {50000, 10, 10});
    std::vector<std::int32_t> row5;
    for (int c = 0; c < 10; ++c) row5.push_back(50 + c);
    EXPECT_EQ(w.cells(wide), row5);
}

TEST(GamePartitionPlacement, StraddlingThenLeavingACell) {
    World w(tenByTen());
    wk::Entity& e = w.box({-10, 0, 10}, {10, 10, 20});
    e.setPosition({0, 0, 0});
    EXPECT_EQ(w.cells(e), (std::vector<std::int32_t>{54, 55}));
    ASSERT_NE(w.partition->findIntersectingNodeDictionaryForCellIndex_d(54), nullptr);
    EXPECT_TRUE(w.partition->findIntersectingNodeDictionaryForCellIndex_d(54)->contains(&e.partitionNode()));
    EXPECT_TRUE(w.root().layerNode(0).contains(&e.partitionNode()));

    e.setPosition({100, 0, 0});
    EXPECT_EQ(w.cells(e), (std::vector<std::int32_t>{55}));
    EXPECT_EQ(w.partition->findIntersectingNodeDictionaryForCellIndex_d(54), nullptr);
    EXPECT_TRUE(w.partition->findIntersectingNodeDictionaryForCellIndex_d(55)->contains(&e.partitionNode()));

    // Out of every layer: no cells, no layer membership; back in: placed again.
    e.setPosition({0, 500000, 0});
    EXPECT_TRUE(w.cells(e).empty());
    EXPECT_EQ(w.partition->findIntersectingNodeDictionaryForCellIndex_d(55), nullptr);
    EXPECT_FALSE(w.root().layerNode(0).contains(&e.partitionNode()));
    e.setPosition({0, 0, 0});
    EXPECT_EQ(w.cells(e), (std::vector<std::int32_t>{54, 55}));

    // Leaving the scene clears every cell.
    w.scene.detach(e);
    EXPECT_EQ(w.partition->findIntersectingNodeDictionaryForCellIndex_d(54), nullptr);
    EXPECT_TRUE(e.partitionNode().cells.empty());
    EXPECT_FALSE(w.root().layerNode(0).contains(&e.partitionNode()));
}

TEST(GamePartitionPlacement, NeighbourListsAreSearchedDepthFirstOncePerPass) {
    // Layers along x: A [-1152, -128] (4 cells), B [-128, 128], C [128, 384], and D over C's box.
    std::vector<GamePartitionLayer> layers{
        GamePartitionLayer(-640, 0, 0, 100, 7, 4, 1), GamePartitionLayer(0, 0, 0, 100, 7, 1, 1),
        GamePartitionLayer(256, 0, 0, 100, 7, 1, 1), GamePartitionLayer(256, 0, 0, 100, 7, 1, 1)};
    layers[0].setNeighborXForwardLayerIndex_v({1, 3});
    layers[1].setNeighborXForwardLayerIndex_v({2});
    layers[1].setNeighborXBackwardLayerIndex_v({0});
    layers[2].setNeighborXBackwardLayerIndex_v({1, 0});
    layers[3].setNeighborXBackwardLayerIndex_v({0, 1, 2});
    World w(std::move(layers));
    // Centre -450 is in A; the bounds reach into B, C and D.
    wk::Entity& e = w.box({-1100, 0, 0}, {200, 10, 10});
    // Depth first: A, then B, then B's neighbour C, then A's second neighbour D; none twice.
    EXPECT_EQ(w.cells(e), (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6}));
    const std::int32_t pass = w.root().foundMark();
    for (const GamePartitionLayer& l : w.root().layer_v()) EXPECT_EQ(l.foundMark(), pass);

    // Without neighbour lists the same bounds stay in their home layer.
    World plain({GamePartitionLayer(-640, 0, 0, 100, 7, 4, 1), GamePartitionLayer(0, 0, 0, 100, 7, 1, 1)});
    EXPECT_EQ(plain.cells(plain.box({-1100, 0, 0}, {200, 10, 10})), (std::vector<std::int32_t>{0, 1, 2, 3}));
}

TEST(GamePartitionPlacement, GlobalNodesSitInNoCellAndAreOfferedFirst) {
    World w(tenByTen());
    wk::Entity& a = w.box({0, 0, 0}, {10, 10, 10});
    wk::Entity& g = w.box({0, 0, 0}, {10, 10, 10});
    w.partition->setNodeInGlobalPartion(g.partitionNode(), true);
    EXPECT_TRUE(w.partition->getNodeInGlobalPartion(g.partitionNode()));
    EXPECT_TRUE(w.cells(g).empty());
    EXPECT_TRUE(w.partition->getGlobalPartitionNode_d().contains(&g.partitionNode()));
    const GamePartitionNodeSet* cell = w.partition->findIntersectingNodeDictionaryForCellIndex_d(55);
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->contains(&g.partitionNode()));
    EXPECT_FALSE(w.root().layerNode(0).contains(&g.partitionNode()));
    // Moving a global node keeps it out of the cells.
    g.setPosition({-5000, 0, 0});
    EXPECT_TRUE(w.cells(g).empty());

    Recorder r;
    w.root().acceptTraverser(r);
    EXPECT_EQ(r.offered, (std::vector<const wk::Entity*>{&g, &a}));

    w.partition->setNodeInGlobalPartion(g.partitionNode(), false);
    EXPECT_FALSE(w.partition->getGlobalPartitionNode_d().contains(&g.partitionNode()));
    EXPECT_FALSE(w.cells(g).empty());
}

TEST(GamePartitionTraversal, TheCameraLayerIsDrawnAlone) {
    World w(moonCity());
    wk::Entity& low = w.box({0, 0, 0}, {10, 10, 10});
    wk::Entity& high = w.box({0, 512000, 0}, {10, 512010, 10});
    w.scene.applyPendingUpdates();
    struct Case {
        double y;
        std::vector<const wk::Entity*> offered;
    } cases[] = {
        {512000, {&high}},
        {0, {&low}},
        {90000, {&low, &high}},   // between the layers: both, in list order
        {81920, {&low}},          // on the lower layer's top face
        {102400, {&high}},        // on the upper layer's bottom face
    };
    for (const Case& c : cases) {
        Recorder r;
        r.entryPoint = {0, c.y, 0};
        w.root().acceptTraverser(r);
        EXPECT_EQ(r.offered, c.offered) << c.y;
    }
    // On x0 of the lower layer but far above it: not inside.
    Recorder r;
    r.entryPoint = {-2560, 300000, 0};
    w.root().acceptTraverser(r);
    EXPECT_EQ(r.offered, (std::vector<const wk::Entity*>{&high}));
    r.offered.clear();
    r.entryPoint = {-2560, 0, 0};
    w.root().acceptTraverser(r);
    EXPECT_EQ(r.offered, (std::vector<const wk::Entity*>{&low}));
}

TEST(GamePartitionTraversal, AnInvisibleCameraLayerLeavesOnlyTheGlobalNodes) {
    World w(moonCity());
    w.box({0, 0, 0}, {10, 10, 10});
    wk::Entity& g = w.box({0, 0, 0}, {10, 10, 10});
    w.partition->setNodeInGlobalPartion(g.partitionNode(), true);
    w.partition->setLayerVisibility(0, false);
    EXPECT_FALSE(w.partition->getLayerVisibility(0));
    Recorder r;
    w.root().acceptTraverser(r);
    EXPECT_EQ(r.offered, (std::vector<const wk::Entity*>{&g}));
}

TEST(GamePartitionTraversal, PerCellTestingOffersANodeOncePerCellInView) {
    // Four cells of side 2 along x from -4 to 4, tested one by one.
    World w({GamePartitionLayer(0, 0, 0, 10, 0, 4, 1, false, true)});
    wk::Entity& left = w.box({-3.5, 0, 0}, {-2.5, 1, 1});
    wk::Entity& right = w.box({1, 0, 0}, {3, 1, 1});  // cells 2 and 3
    EXPECT_EQ(w.cells(right), (std::vector<std::int32_t>{2, 3}));
    EXPECT_TRUE(w.root().layerNode(0).empty());  // per-cell layers keep no node set
    Recorder r;
    r.entryPoint = {0, 1000, 0};
    r.planes[0] = wk::FrustumPlane(1, 0, 0, 0.5);  // x >= 0.5
    r.numPlanes = 1;
    w.root().acceptTraverser(r);
    EXPECT_EQ(w.root().layer_v()[0].inViewCells(), (std::vector<std::int32_t>{2, 3}));
    EXPECT_EQ(r.offered, (std::vector<const wk::Entity*>{&right, &right}));
    (void)left;

    // A plane that misses the whole layer costs one box test and offers nothing.
    Recorder none;
    none.planes[0] = wk::FrustumPlane(1, 0, 0, 100);
    none.numPlanes = 1;
    w.root().acceptTraverser(none);
    EXPECT_TRUE(none.offered.empty());
}

TEST(GamePartitionBadInput, NaNAndHugeBoundsGetNoCells) {
    World w(tenByTen());
    wk::Entity& nan = w.box({kNaN, 0, 0}, {kNaN, 1, 1});
    wk::Entity& huge = w.box({1e300, 0, 0}, {1e300, 1, 1});
    wk::Entity& wide = w.box({-1e300, 0, -1e300}, {1e300, 1, 1e300});  // centre 0: every cell
    wk::Entity& ok = w.box({0, 0, 0}, {1, 1, 1});
    EXPECT_TRUE(w.cells(nan).empty());
    EXPECT_TRUE(w.cells(huge).empty());
    EXPECT_EQ(w.cells(wide).size(), 100u);
    EXPECT_EQ(w.cells(ok), (std::vector<std::int32_t>{55}));
    nan.setPosition({0, 0, 0});
    EXPECT_TRUE(w.cells(nan).empty());
}

}  // namespace
