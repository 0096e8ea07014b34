/*
 * Keeps every entity node in one flat, unowned list and offers them all to a traverser that agrees
 * to enter.
 */
#include "platform/scene/DefaultPartitionNode.h"

#include "platform/scene/Entity.h"
#include "platform/scene/PartitionTraverser.h"

#include <algorithm>

namespace wk {

PartitionNode* DefaultPartitionNode::findPartitionForEntity(Entity& entity) {
    EntityNode& node = entity.partitionNode();
    // The holder is only read here; until it becomes this node, another call appends the entity
    // again.
    if (node.holder() != this) nodes_.push_back(&node);
    return this;
}

void DefaultPartitionNode::removeNode(EntityNode& node) {
    auto it = std::find(nodes_.begin(), nodes_.end(), &node);
    if (it != nodes_.end()) nodes_.erase(it);
}

void DefaultPartitionNode::acceptTraverser(PartitionTraverser& traverser) {
    if (!traverser.enter(*this)) return;
    for (EntityNode* n : nodes_) traverser.offer(*n);
}

}  // namespace wk
