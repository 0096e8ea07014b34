/*
 * Gives partition nodes their defaults: the node holds each entity itself, offers a traverser
 * nothing and passes the frustum test.
 */
#include "platform/scene/PartitionNode.h"

namespace wk {

PartitionNode* PartitionNode::findPartitionForEntity(Entity& /*entity*/) { return this; }

void PartitionNode::removeNode(EntityNode& /*node*/) {}

void PartitionNode::acceptTraverser(PartitionTraverser& /*traverser*/) {}

bool PartitionNode::isInFrustum(const FrustumPlane* planes, int numPlanes) const {
    (void)planes;
    (void)numPlanes;
    return true;
}

bool PartitionNode::isBoxInFrustum(const glm::dvec3& centre, const glm::dvec3& halfExtents,
                                   const FrustumPlane* planes, int numPlanes) {
    for (int i = 0; i < numPlanes; ++i) {
        const FrustumPlane& p = planes[i];
        // With normal (1, 0, 0) and w = 5, a box at x = 3 with half extent 1 reaches 4, and 4 - 5
        // < 0 puts it outside.
        const double x = centre.x + (p.x >= 0.0 ? halfExtents.x : -halfExtents.x);
        const double y = centre.y + (p.y >= 0.0 ? halfExtents.y : -halfExtents.y);
        const double z = centre.z + (p.z >= 0.0 ? halfExtents.z : -halfExtents.z);
        if (p.x * x + p.y * y + p.z * z - p.w < 0.0) return false;
    }
    return true;
}

}  // namespace wk
