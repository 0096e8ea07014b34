/*
 * Has the scene's pending entity updates applied before a cell lookup or a change of global
 * membership, then hands the call to the root node, which holds the data.
 */
#include "core/partition/GamePartition3D.h"

#include <memory>

// The base class takes ownership of the root; root_ points to that same object, which makes the
// static_cast valid.
GamePartition3D::GamePartition3D(std::vector<GamePartitionLayer> layers)
    : wk::Partition3D(std::make_unique<GamePartitionRootNode>(std::move(layers))),
      root_(static_cast<GamePartitionRootNode*>(&rootNode())) {}

const std::vector<std::int32_t>& GamePartition3D::getIntersectingNodeDictionaryForNode(wk::EntityNode& node) {
    applyPendingUpdates();
    return node.cells;
}

const GamePartitionNodeSet* GamePartition3D::findIntersectingNodeDictionaryForCellIndex_d(std::int32_t cellIndex) {
    applyPendingUpdates();
    return root_->findIntersectingNodeDictionaryForCellIndex_d(cellIndex);
}

const GamePartitionNodeSet& GamePartition3D::getGlobalPartitionNode_d() {
    applyPendingUpdates();
    return root_->getGlobalPartitionNode_d();
}

std::int32_t GamePartition3D::findLayerCellIndexForPoint(double x, double y, double z) {
    applyPendingUpdates();
    // The root takes its coordinates in the order y, z, x.
    return root_->findLayerCellIndexForPoint(y, z, x);
}

void GamePartition3D::setNodeInGlobalPartion(wk::EntityNode& node, bool global) {
    applyPendingUpdates();
    root_->setNodeInGlobalPartion(node, global);
}
