#pragma once

#include "platform/scene/SceneNode.h"

#include <memory>
#include <vector>

namespace wk {

class Camera;
class DrawCollector;
class Entity;
class Partition3D;
struct PickResult;
struct ViewRect;

// The scene root. It knows every entity in its subtree, queues their partition reports and
// applies them before drawing (or on demand), and answers ray picks.
class Scene : public SceneNode {
public:
    Scene();
    ~Scene() override;

    // Replaces the partition; every entity is reported to the new one on the next update.
    void setPartition(std::unique_ptr<Partition3D> partition);
    Partition3D& partition() { return *partition_; }

    // Hands every queued report to the partition: findPartitionForEntity after refreshing the
    // entity's recorded scene bounds. Removals are reported at once (removeNode) when an
    // entity leaves, so the partition never holds a node that is gone.
    void applyPendingUpdates();
    std::size_t pendingUpdateCount() const { return pending_.size(); }

    const std::vector<Entity*>& entities() const { return entities_; }

    // Applies pending updates and walks the partition with the camera's frustum for a view of
    // the given aspect (width / height).
    void collectVisible(const Camera& camera, double aspect, DrawCollector& collector);

    // Closest hit of the ray through stage point (x, y) of the view over every visible entity
    // (mouse flags play no part; the camera itself is never hit). Returns out.hit().
    bool pick(const Camera& camera, const ViewRect& view, double stageX, double stageY,
              PickResult& out);
    bool pickRay(const glm::dvec3& origin, const glm::dvec3& dir, PickResult& out,
                 const Entity* ignore = nullptr);

private:
    friend class Entity;
    void addEntity(Entity& e);
    void removeEntity(Entity& e);
    void queueUpdate(Entity& e);

    std::unique_ptr<Partition3D> partition_;
    std::vector<Entity*> entities_;
    std::vector<Entity*> pending_;
};

}  // namespace wk
