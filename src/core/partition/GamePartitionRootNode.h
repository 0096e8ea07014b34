#pragma once

#include "core/partition/GamePartitionLayer.h"
#include "core/partition/GamePartitionNodeSet.h"

#include "platform/scene/PartitionNode.h"

#include <cstdint>
#include <memory>
#include <vector>

// The root of the game's scene partition: it owns the layers and the fixed cell table, places
// every entity the scene reports into the cells its bounds overlap (in the layer that holds the
// centre of its bounds, and through neighbour lists in adjoining ones), and walks the layers
// worth drawing. Global nodes sit in no cell and are offered to every walk.
class GamePartitionRootNode : public wk::PartitionNode {
public:
    explicit GamePartitionRootNode(std::vector<GamePartitionLayer> layers);

    wk::PartitionNode* findPartitionForEntity(wk::Entity& entity) override;
    void removeNode(wk::EntityNode& node) override;
    void acceptTraverser(wk::PartitionTraverser& traverser) override;

    void updateNodeRelation(wk::EntityNode& node);
    void clearNodeRelation(wk::EntityNode& node);

    void setNodeInGlobalPartion(wk::EntityNode& node, bool global);
    const GamePartitionNodeSet& getGlobalPartitionNode_d() const { return globalPartitionNode_d_; }
    // The nodes in a global cell, or nullptr when the cell is empty (or no cell).
    const GamePartitionNodeSet* findIntersectingNodeDictionaryForCellIndex_d(std::int32_t cellIndex) const;
    void setLayerVisibility(int layerIndex, bool visible) { layer_v_.at(layerIndex).setVisible(visible); }
    bool getLayerVisibility(int layerIndex) const { return layer_v_.at(layerIndex).visible(); }

    // Note the argument order y, z, x. -1 when no layer holds the point.
    int findLayerIndexForPoint(double y, double z, double x) const;
    std::int32_t findLayerCellIndexForPoint(double y, double z, double x) const;

    const std::vector<GamePartitionLayer>& layer_v() const { return layer_v_; }
    std::vector<GamePartitionLayer>& layer_v() { return layer_v_; }
    const std::vector<std::int32_t>& layerStartIndex_v() const { return layerStartIndex_v_; }
    // The entity nodes with a cell in the layer (layers without per-cell testing).
    const GamePartitionNodeSet& layerNode(int layerIndex) const { return layerNode_v_.at(layerIndex); }
    const std::vector<GamePartitionNodeSet>& layerNode_v() const { return layerNode_v_; }
    // One slot per global cell; a cell never entered holds no set, an emptied one an empty set.
    const std::vector<std::unique_ptr<GamePartitionNodeSet>>& layerCellIntersectingNodeDictionary_v() const {
        return layerCellIntersectingNodeDictionary_v_;
    }
    std::int32_t cellCount() const { return static_cast<std::int32_t>(layerCellIntersectingNodeDictionary_v_.size()); }
    std::int32_t foundMark() const { return foundMark_; }
    // The layer that owns a global cell index.
    int layerIndexForCell(std::int32_t cellIndex) const;

private:
    void findPartitionForEntityFromLayer(int layerIndex, const glm::dvec3& min, const glm::dvec3& max);
    void leaveCell(wk::EntityNode& node, std::int32_t cell);

    std::vector<GamePartitionLayer> layer_v_;
    std::vector<std::int32_t> layerStartIndex_v_;
    std::vector<std::unique_ptr<GamePartitionNodeSet>> layerCellIntersectingNodeDictionary_v_;
    std::vector<GamePartitionNodeSet> layerNode_v_;
    GamePartitionNodeSet globalPartitionNode_d_;
    std::int32_t foundMark_ = 0;
    std::vector<std::int32_t> foundCells_;
};
