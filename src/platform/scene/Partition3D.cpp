/*
 * Takes ownership of the root node and passes update requests on to the scene, once one is set.
 */
#include "platform/scene/Partition3D.h"

#include "platform/scene/Scene.h"

namespace wk {

Partition3D::Partition3D(std::unique_ptr<PartitionNode> root) : root_(std::move(root)) {}

Partition3D::~Partition3D() = default;

void Partition3D::applyPendingUpdates() {
    if (scene_) scene_->applyPendingUpdates();
}

}  // namespace wk
