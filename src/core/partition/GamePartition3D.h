#pragma once

#include "core/partition/GamePartitionRootNode.h"

#include "platform/scene/Partition3D.h"

#include <cstdint>
#include <vector>

// The level's scene partition. Queries that read cells first have the scene apply every
// pending entity report, so their answers reflect the scene as it is now. The sets handed out
// are the partition's own, valid until the scene next changes.
class GamePartition3D : public wk::Partition3D {
public:
    explicit GamePartition3D(std::vector<GamePartitionLayer> layers);

    GamePartitionRootNode& gameRootNode() { return *root_; }
    const GamePartitionRootNode& gameRootNode() const { return *root_; }

    const std::vector<std::int32_t>& getIntersectingNodeDictionaryForNode(wk::EntityNode& node);
    const GamePartitionNodeSet* findIntersectingNodeDictionaryForCellIndex_d(std::int32_t cellIndex);
    const GamePartitionNodeSet& getGlobalPartitionNode_d();
    std::int32_t findLayerCellIndexForPoint(double x, double y, double z);
    void setNodeInGlobalPartion(wk::EntityNode& node, bool global);
    bool getNodeInGlobalPartion(const wk::EntityNode& node) const { return node.global; }
    void setLayerVisibility(int layerIndex, bool visible) { root_->setLayerVisibility(layerIndex, visible); }
    bool getLayerVisibility(int layerIndex) const { return root_->getLayerVisibility(layerIndex); }

private:
    GamePartitionRootNode* root_;
};
