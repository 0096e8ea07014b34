#include "platform/scene/DrawCollector.h"

#include "platform/scene/Entity.h"

namespace wk {

std::uint64_t DrawCollector::nextStamp_ = 0;

void DrawCollector::begin() {
    entities_.clear();
    stamp_ = ++nextStamp_;
}

void DrawCollector::offer(EntityNode& node) {
    // Offered once per layer or cell; decided (and drawn) once per walk.
    if (node.drawStamp_ == stamp_) return;
    node.drawStamp_ = stamp_;
    Entity& e = node.entity();
    if (!e.visibleInHierarchy()) return;
    const glm::dvec3 centre = (node.worldMin_ + node.worldMax_) * 0.5;
    const glm::dvec3 half = (node.worldMax_ - node.worldMin_) * 0.5;
    if (!e.isBackground() && !PartitionNode::isBoxInFrustum(centre, half, planes.data(), numPlanes)) return;
    entities_.push_back(&e);
}

}  // namespace wk
