#pragma once

#include "platform/scene/PartitionNode.h"

#include <memory>

namespace wk {

class Scene;

// A scene's partition: owns the root node the scene reports to and walks. The game derives its
// own; queries that must see the current scene call applyPendingUpdates() first.
class Partition3D {
public:
    explicit Partition3D(std::unique_ptr<PartitionNode> root);
    virtual ~Partition3D();
    Partition3D(const Partition3D&) = delete;
    Partition3D& operator=(const Partition3D&) = delete;

    PartitionNode& rootNode() { return *root_; }
    const PartitionNode& rootNode() const { return *root_; }
    Scene* scene() const { return scene_; }

    // Has the scene apply every queued entity report (no-op when not installed).
    void applyPendingUpdates();

private:
    friend class Scene;
    std::unique_ptr<PartitionNode> root_;
    Scene* scene_ = nullptr;
};

}  // namespace wk
