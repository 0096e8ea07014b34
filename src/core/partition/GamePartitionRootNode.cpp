/*
 * Records which cells each entity's world box covers and offers nodes to a traverser. The cells of
 * all layers share one run of indices, and membership is held in the cell sets, the layer sets and
 * node.cells, which must change together because removal uses node.cells to find the sets to
 * leave. updateNodeRelation finds the new cells by spreading from a home layer to its neighbours
 * and changes only what differs; clearNodeRelation undoes it. Global nodes sit in a set of their
 * own and have no cells.
 */
#include "core/partition/GamePartitionRootNode.h"

#include "core/partition/GamePartitionMath.h"

#include "platform/scene/Entity.h"
#include "platform/scene/PartitionTraverser.h"

#include <algorithm>
#include <cmath>

namespace {

bool contains(const std::vector<std::int32_t>& v, std::int32_t x) { return std::find(v.begin(), v.end(), x) != v.end(); }

constexpr std::size_t kCellsReserved = 4;
// A cell's set starts with room for a crowd, so people passing through do not grow it.
constexpr std::size_t kNodesReserved = 32;

bool anyNaN(const glm::dvec3& v) { return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z); }

}  // namespace

// Layers with 8 and 6 cells start at 0 and 8, and 14 slots are made. A slot stays null until
// updateNodeRelation first puts a node in that cell.
GamePartitionRootNode::GamePartitionRootNode(std::vector<GamePartitionLayer> layers) : layer_v_(std::move(layers)) {
    std::int32_t total = 0;
    for (const GamePartitionLayer& layer : layer_v_) {
        layerStartIndex_v_.push_back(total);
        total += layer.cellCount();
    }
    layerNode_v_.resize(layer_v_.size());
    layerCellIntersectingNodeDictionary_v_.resize(static_cast<std::size_t>(total));
    foundCells_.reserve(kCellsReserved);
}

// Answers the root whichever cells the entity covers; the finer placement is a side effect in the
// cell and layer sets.
wk::PartitionNode* GamePartitionRootNode::findPartitionForEntity(wk::Entity& entity) {
    // The background surrounds whatever cell the camera is in.
    if (entity.isBackground()) {
        setNodeInGlobalPartion(entity.partitionNode(), true);
        return this;
    }
    updateNodeRelation(entity.partitionNode());
    return this;
}

void GamePartitionRootNode::removeNode(wk::EntityNode& node) { clearNodeRelation(node); }

// Layers are tried in list order and faces are inclusive, so a point on a face shared by two
// layers belongs to the earlier one. The parameters come as y, z, x, while containsPoint takes x,
// y, z.
int GamePartitionRootNode::findLayerIndexForPoint(double y, double z, double x) const {
    for (std::size_t i = 0; i < layer_v_.size(); ++i) {
        if (layer_v_[i].containsPoint(x, y, z)) return static_cast<int>(i);
    }
    return -1;
}

std::int32_t GamePartitionRootNode::findLayerCellIndexForPoint(double y, double z, double x) const {
    const int li = findLayerIndexForPoint(y, z, x);
    if (li < 0) return -1;
    const GamePartitionLayer& layer = layer_v_[static_cast<std::size_t>(li)];
    // For a layer that starts at 8 and has 2 columns, column 1 and row 2 give 8 + 1 + 2 * 2 = 13.
    return layerStartIndex_v_[static_cast<std::size_t>(li)] + layer.columnFor(x) + layer.rowFor(z) * layer.xNum();
}

// The last start not above cellIndex marks the owner: with starts 0 and 8, cell 7 is in layer 0
// and cell 8 in layer 1. The index is not range-checked, so one past the end gives the last layer.
int GamePartitionRootNode::layerIndexForCell(std::int32_t cellIndex) const {
    int owner = 0;
    for (std::size_t i = 0; i < layerStartIndex_v_.size(); ++i) {
        if (layerStartIndex_v_[i] <= cellIndex) owner = static_cast<int>(i);
    }
    return owner;
}

// A cell never entered has no set and a deserted one has an empty set; both give null, so a
// returned set holds at least one node.
const GamePartitionNodeSet* GamePartitionRootNode::findIntersectingNodeDictionaryForCellIndex_d(
    std::int32_t cellIndex) const {
    if (cellIndex < 0 || cellIndex >= cellCount()) return nullptr;
    const auto& slot = layerCellIntersectingNodeDictionary_v_[static_cast<std::size_t>(cellIndex)];
    return slot && !slot->empty() ? slot.get() : nullptr;
}

// Collects this layer's cells under the box, then goes on to the neighbours on each side where the
// box sticks out. Marking the layer before recursing ends cycles between neighbours that list each
// other, and since a layer is visited once per pass, foundCells_ holds no repeats.
void GamePartitionRootNode::findPartitionForEntityFromLayer(int layerIndex, const glm::dvec3& min,
                                                            const glm::dvec3& max) {
    GamePartitionLayer& layer = layer_v_[static_cast<std::size_t>(layerIndex)];
    layer.setFoundMark(foundMark_);
    const double x0 = static_cast<double>(layer.x0()), x1 = static_cast<double>(layer.x1());
    const double y0 = static_cast<double>(layer.y0()), y1 = static_cast<double>(layer.y1());
    const double z0 = static_cast<double>(layer.z0()), z1 = static_cast<double>(layer.z1());
    // columnFor and rowFor clamp, so without this test a box wholly outside the layer would be
    // given its edge cells. Neighbours are followed either way.
    if (max.x >= x0 && min.x <= x1 && max.y >= y0 && min.y <= y1 && max.z >= z0 && min.z <= z1) {
        // With x0 at -4 and side 4, a box from x = -1 to 1 has offsets 3 and 5 and covers columns
        // 0 and 1.
        const std::int32_t c0 = layer.columnFor(min.x), c1 = layer.columnFor(max.x);
        const std::int32_t r0 = layer.rowFor(min.z), r1 = layer.rowFor(max.z);
        const std::int32_t start = layerStartIndex_v_[static_cast<std::size_t>(layerIndex)];
        for (std::int32_t r = r0; r <= r1; ++r) {
            for (std::int32_t c = c0; c <= c1; ++c) foundCells_.push_back(start + c + r * layer.xNum());
        }
    }
    auto follow = [&](bool beyond, const std::vector<int>& neighbours) {
        if (!beyond) return;
        for (int n : neighbours) {
            // at() throws for an index outside the layer list.
            if (layer_v_.at(static_cast<std::size_t>(n)).foundMark() != foundMark_) {
                findPartitionForEntityFromLayer(n, min, max);
            }
        }
    };
    // Copies of the lists are not needed: the recursion does not change them.
    follow(min.x < x0, layer.neighborXBackwardLayerIndex_v());
    follow(max.x > x1, layer.neighborXForwardLayerIndex_v());
    follow(min.y < y0, layer.neighborYBackwardLayerIndex_v());
    follow(max.y > y1, layer.neighborYForwardLayerIndex_v());
    follow(min.z < z0, layer.neighborZBackwardLayerIndex_v());
    follow(max.z > z1, layer.neighborZForwardLayerIndex_v());
}

void GamePartitionRootNode::leaveCell(wk::EntityNode& node, std::int32_t cell) {
    auto& slot = layerCellIntersectingNodeDictionary_v_[static_cast<std::size_t>(cell)];
    if (!slot) return;
    // An emptied cell keeps its set: walkers that cross back and forth allocate nothing.
    slot->erase(&node);
}

// Only cells left or entered are touched, so the node keeps its place in the iteration order of
// the cells it stays in.
void GamePartitionRootNode::updateNodeRelation(wk::EntityNode& node) {
    if (node.global) {
        globalPartitionNode_d_.insert(&node);
        return;
    }
    // A new number makes the marks of earlier passes stale without a walk over the layers.
    ++foundMark_;
    foundCells_.clear();
    const glm::dvec3& min = node.worldMin();
    const glm::dvec3& max = node.worldMax();
    // A NaN bound places the entity nowhere.
    if (!anyNaN(min) && !anyNaN(max)) {
        // The centre alone picks the home layer: bounds 2.5 and 6 sum to 8.5, cut to 8 and halved
        // to 4. If it lies in no layer, the entity gets no cells even when its box reaches into
        // one.
        const std::int32_t cx = GamePartitionMath::centre(min.x, max.x);
        const std::int32_t cy = GamePartitionMath::centre(min.y, max.y);
        const std::int32_t cz = GamePartitionMath::centre(min.z, max.z);
        const int home = findLayerIndexForPoint(cy, cz, cx);
        if (home >= 0) findPartitionForEntityFromLayer(home, min, max);
    }

    std::vector<std::int32_t>& old = node.cells;
    bool changed = false;
    for (std::int32_t cell : old) {
        if (!contains(foundCells_, cell)) {
            leaveCell(node, cell);
            changed = true;
        }
    }
    for (std::int32_t cell : foundCells_) {
        if (contains(old, cell)) continue;
        auto& slot = layerCellIntersectingNodeDictionary_v_[static_cast<std::size_t>(cell)];
        if (!slot) {
            slot = std::make_unique<GamePartitionNodeSet>();
            slot->reserve(kNodesReserved);
        }
        slot->insert(&node);
        changed = true;
    }
    // Neither list has repeats, so with no cell left or entered the two hold the same cells, and
    // the layer sets need no work.
    if (!changed) return;
    // Layer membership: the node belongs to each layer that owns one of its found cells.
    for (std::size_t li = 0; li < layer_v_.size(); ++li) {
        // acceptTraverser reads these layers cell by cell, so no layer set is kept for them.
        if (layer_v_[li].bNeedTestEachCellInFrustum()) continue;
        const std::int32_t lo = layerStartIndex_v_[li];
        const std::int32_t hi = lo + layer_v_[li].cellCount();
        const bool member = std::any_of(foundCells_.begin(), foundCells_.end(),
                                        [&](std::int32_t c) { return c >= lo && c < hi; });
        if (member) {
            layerNode_v_[li].insert(&node);
        } else {
            layerNode_v_[li].erase(&node);
        }
    }
    // Room for the four cells a small entity straddles at a corner, so moving about does not grow it.
    old.reserve(std::max(kCellsReserved, foundCells_.size()));
    old.assign(foundCells_.begin(), foundCells_.end());
}

// node.cells is emptied last because it names the sets to leave. A later updateNodeRelation then
// treats each found cell as new.
void GamePartitionRootNode::clearNodeRelation(wk::EntityNode& node) {
    if (node.global) {
        globalPartitionNode_d_.erase(&node);
        return;
    }
    for (std::int32_t cell : node.cells) leaveCell(node, cell);
    for (std::size_t li = 0; li < layer_v_.size(); ++li) {
        if (!layer_v_[li].bNeedTestEachCellInFrustum()) layerNode_v_[li].erase(&node);
    }
    node.cells.clear();
}

void GamePartitionRootNode::setNodeInGlobalPartion(wk::EntityNode& node, bool global) {
    if (node.global == global) return;
    // clearNodeRelation and updateNodeRelation both branch on node.global, so the node must leave
    // its old sets before the flag turns and join the new ones after.
    clearNodeRelation(node);
    node.global = global;
    updateNodeRelation(node);
}

// A node that spans several cells or layers can be offered more than once in a pass. The sets are
// walked in place, so offer must not change them.
void GamePartitionRootNode::acceptTraverser(wk::PartitionTraverser& traverser) {
    for (wk::EntityNode* n : globalPartitionNode_d_) traverser.offer(*n);
    int cameraLayer = -1;
    const glm::dvec3& eye = traverser.entryPoint;
    for (std::size_t i = 0; i < layer_v_.size(); ++i) {
        if (layer_v_[i].bExclusive() && layer_v_[i].containsPoint(eye.x, eye.y, eye.z)) {
            cameraLayer = static_cast<int>(i);
            break;
        }
    }
    // An eye inside an exclusive layer limits the walk to that layer, the first match in list
    // order: layer 2 gives first 2 and last 3. Otherwise the walk covers all layers.
    const std::size_t first = cameraLayer >= 0 ? static_cast<std::size_t>(cameraLayer) : 0;
    const std::size_t last = cameraLayer >= 0 ? first + 1 : layer_v_.size();
    for (std::size_t li = first; li < last; ++li) {
        GamePartitionLayer& layer = layer_v_[li];
        if (!traverser.enter(layer)) continue;
        if (layer.bNeedTestEachCellInFrustum()) {
            for (std::int32_t local : layer.inViewCells()) {
                const GamePartitionNodeSet* set =
                    findIntersectingNodeDictionaryForCellIndex_d(layerStartIndex_v_[li] + local);
                if (!set) continue;
                for (wk::EntityNode* n : *set) traverser.offer(*n);
            }
        } else {
            for (wk::EntityNode* n : layerNode_v_[li]) traverser.offer(*n);
        }
    }
}
