#pragma once

#include "platform/scene/PartitionNode.h"

#include <array>

namespace wk {

// Walks a partition: nodes are entered when they pass the frustum, entity nodes are offered.
class PartitionTraverser {
public:
    virtual ~PartitionTraverser() = default;

    // The camera's scene position when drawing.
    glm::dvec3 entryPoint{0.0};
    std::array<FrustumPlane, 6> planes{};
    int numPlanes = 0;

    virtual bool enter(PartitionNode& node) { return node.isInFrustum(planes.data(), numPlanes); }
    virtual void offer(EntityNode& node) = 0;
};

}  // namespace wk
