/*
 * Keeps a flat list of the entities under the root and a queue of those whose place in the
 * partition is out of date. Joining the list also queues an entity, and leaving takes it out of
 * list, queue and partition together. collectVisible drains the queue before it walks the
 * partition, whereas the picks test the list one by one and so do not depend on the queue.
 */
#include "platform/scene/Scene.h"

#include "platform/scene/Camera.h"
#include "platform/scene/DefaultPartitionNode.h"
#include "platform/scene/DrawCollector.h"
#include "platform/scene/Entity.h"
#include "platform/scene/Partition3D.h"
#include "platform/scene/PickResult.h"

#include <algorithm>

namespace wk {

Scene::Scene() : partition_(std::make_unique<Partition3D>(std::make_unique<DefaultPartitionNode>())) {
    partition_->scene_ = this;
    // attach hands its own scene_ to each new child, so the root has to point at itself for its
    // subtree to join this scene.
    scene_ = this;
}

Scene::~Scene() {
    // Children leave while the scene's lists still exist.
    while (!children_.empty()) detach(*children_.back());
    partition_->scene_ = nullptr;
}

void Scene::setPartition(std::unique_ptr<Partition3D> partition) {
    if (!partition) partition = std::make_unique<Partition3D>(std::make_unique<DefaultPartitionNode>());
    // Nodes leave the old partition while it still exists, since the assignment below destroys it.
    // Queuing every entity afterwards fills the new one on the next update.
    for (Entity* e : entities_) {
        EntityNode& node = e->partitionNode_;
        if (node.holder_) partition_->rootNode().removeNode(node);
        node.holder_ = nullptr;
        node.cells.clear();
        node.global = false;
    }
    partition_->scene_ = nullptr;
    partition_ = std::move(partition);
    partition_->scene_ = this;
    for (Entity* e : entities_) queueUpdate(*e);
}

void Scene::applyPendingUpdates() {
    PartitionNode& root = partition_->rootNode();
    // Index loop: a report made while applying joins this same pass.
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        Entity* e = pending_[i];
        // Cleared before the bounds are read, so that a report made from here on is appended again
        // instead of being dropped by queueUpdate.
        e->queued_ = false;
        EntityNode& node = e->partitionNode_;
        e->sceneBounds(node.worldMin_, node.worldMax_);
        node.holder_ = root.findPartitionForEntity(*e);
    }
    pending_.clear();
}

void Scene::collectVisible(const Camera& camera, double aspect, DrawCollector& collector) {
    applyPendingUpdates();
    collector.begin();
    collector.entryPoint = camera.scenePosition();
    camera.frustumPlanes(aspect, collector.planes);
    collector.numPlanes = 6;
    partition_->rootNode().acceptTraverser(collector);
}

bool Scene::pick(const Camera& camera, const ViewRect& view, double stageX, double stageY,
                 PickResult& out) {
    glm::dvec3 origin, dir;
    camera.stageRay(stageX, stageY, view, origin, dir);
    out.clear();
    SceneRay ray{origin, dir, &camera};
    for (const Entity* e : entities_) {
        if (e == &camera || !e->visibleInHierarchy()) continue;
        e->rayTest(ray, out);
    }
    return out.hit();
}

bool Scene::pickRay(const glm::dvec3& origin, const glm::dvec3& dir, PickResult& out,
                    const Entity* ignore) {
    out.clear();
    SceneRay ray{origin, dir, nullptr};
    for (const Entity* e : entities_) {
        if (e == ignore || !e->visibleInHierarchy()) continue;
        e->rayTest(ray, out);
    }
    return out.hit();
}

void Scene::addEntity(Entity& e) {
    e.sceneIndex_ = entities_.size();
    entities_.push_back(&e);
    queueUpdate(e);
}

void Scene::removeEntity(Entity& e) {
    const std::size_t i = e.sceneIndex_;
    // The last entity fills the gap, so no search is needed but the order changes: taking A from
    // [A, B, C] leaves [C, B], with C at index 0.
    if (i < entities_.size() && entities_[i] == &e) {
        entities_[i] = entities_.back();
        entities_[i]->sceneIndex_ = i;
        entities_.pop_back();
    }
    if (e.queued_) {
        pending_.erase(std::find(pending_.begin(), pending_.end(), &e));
        e.queued_ = false;
    }
    EntityNode& node = e.partitionNode_;
    if (node.holder_) {
        partition_->rootNode().removeNode(node);
        node.holder_ = nullptr;
    }
}

void Scene::queueUpdate(Entity& e) {
    // The flag keeps an entity to one entry in pending_, which is why removeEntity erases just
    // one.
    if (e.queued_) return;
    e.queued_ = true;
    pending_.push_back(&e);
}

}  // namespace wk
