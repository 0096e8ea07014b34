#pragma once

#include "platform/scene/PartitionNode.h"

#include <vector>

namespace wk {

// The partition a scene starts with: one cell that holds every entity.
class DefaultPartitionNode : public PartitionNode {
public:
    PartitionNode* findPartitionForEntity(Entity& entity) override;
    void removeNode(EntityNode& node) override;
    void acceptTraverser(PartitionTraverser& traverser) override;

    std::size_t size() const { return nodes_.size(); }

private:
    std::vector<EntityNode*> nodes_;
};

}  // namespace wk
