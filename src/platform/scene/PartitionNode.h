#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace wk {

class Entity;
class PartitionTraverser;

// A frustum plane (a, b, c, d): a point is inside when a*x + b*y + c*z - d >= 0.
using FrustumPlane = glm::dvec4;

class EntityNode;

// A node of a scene partition tree. The game's partition derives its root node and layers from
// this; the scene talks to the root only.
class PartitionNode {
public:
    virtual ~PartitionNode() = default;

    // The scene reports every entity that is added, moved, re-parented, re-bounded or whose
    // visibility changed; the answer is the node that now holds it.
    virtual PartitionNode* findPartitionForEntity(Entity& entity);
    // The entity left the scene.
    virtual void removeNode(EntityNode& node);
    // Walks the partition: enter nodes through the traverser and offer it entity nodes.
    virtual void acceptTraverser(PartitionTraverser& traverser);
    virtual bool isInFrustum(const FrustumPlane* planes, int numPlanes) const;

    // Box test: outside when for some plane the corner furthest along its normal gives < 0.
    static bool isBoxInFrustum(const glm::dvec3& centre, const glm::dvec3& halfExtents,
                               const FrustumPlane* planes, int numPlanes);
};

// The partition record of one entity: its scene bounds at the last report, the cells the game's
// partition put it in, and the global flag. Owned by the entity.
class EntityNode {
public:
    explicit EntityNode(Entity& entity) : entity_(&entity) {}
    EntityNode(const EntityNode&) = delete;
    EntityNode& operator=(const EntityNode&) = delete;

    Entity& entity() const { return *entity_; }
    const glm::dvec3& worldMin() const { return worldMin_; }
    const glm::dvec3& worldMax() const { return worldMax_; }
    PartitionNode* holder() const { return holder_; }

    // For the game's partition; the scene never reads these.
    std::vector<std::int32_t> cells;
    bool global = false;

private:
    friend class Scene;
    friend class DrawCollector;
    Entity* entity_;
    glm::dvec3 worldMin_{0.0};
    glm::dvec3 worldMax_{0.0};
    PartitionNode* holder_ = nullptr;
    std::uint64_t drawStamp_ = 0;
};

}  // namespace wk
