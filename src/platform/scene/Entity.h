#pragma once

#include "platform/scene/BoundingVolume.h"
#include "platform/scene/EntityAttachment.h"
#include "platform/scene/PartitionNode.h"
#include "platform/scene/SceneNode.h"

#include <array>
#include <vector>

namespace wk {

class SceneOwner;
struct PickResult;
struct SceneRay;

// How picking tests an entity: its bounds, or the nearest triangle of its geometry (entities
// without geometry fall back to bounds), or not at all (None: clicks pass through it).
// Subclasses may override rayTest altogether.
enum class PickPrecision { Bounds, NearestTriangle, None };

// A scene node with an owner, bounds and a partition record: meshes, cameras, the terrain.
class Entity : public SceneNode {
public:
    explicit Entity(SceneOwner* owner = nullptr);
    ~Entity() override;

    Entity* asEntity() override { return this; }
    const Entity* asEntity() const override { return this; }

    SceneOwner* owner() const { return owner_; }
    void setOwner(SceneOwner* owner) { owner_ = owner; }

    // Local bounds. Until bounds are set directly they are fitted (see fitBounds).
    const BoundingVolume& bounds() const;
    void setBounds(const BoundingVolume& bounds);  // fixed until the next fit request
    // Refits to the entity's geometry, as a sphere or as a box, and keeps fitting after edits.
    void fitBounds(BoundingVolume::Kind kind);
    BoundingVolume::Kind fittedKind() const { return fitKind_; }
    // The geometry changed: refit (when fitting) and report a bounds change.
    void notifyBoundsChanged();

    // Scene AABB; by default the local bounds through the scene transform.
    virtual void sceneBounds(glm::dvec3& outMin, glm::dvec3& outMax) const;

    // Drawn around the viewer behind everything else (a sky box): never culled.
    virtual bool isBackground() const { return false; }

    PickPrecision pickPrecision() const { return pickPrecision_; }
    void setPickPrecision(PickPrecision p) { pickPrecision_ = p; }
    // Tests the ray (scene space). On a hit closer than out.distance, fills out and returns true.
    virtual bool rayTest(const SceneRay& ray, PickResult& out) const;

    EntityNode& partitionNode() { return partitionNode_; }
    const EntityNode& partitionNode() const { return partitionNode_; }

    // What hangs on this entity (collision shapes, path surfaces), one list per kind, in the
    // order they were attached.
    const std::vector<EntityAttachment*>& attachments(AttachmentList list) const {
        return attachments_[static_cast<std::size_t>(list)];
    }

protected:
    // Bounds fitted to this entity's own geometry; entities without geometry have none.
    virtual BoundingVolume fitToGeometry(BoundingVolume::Kind kind) const;
    // Nearest-triangle test in the local frame (dir not normalised); writes the ray parameter.
    virtual bool rayTestTriangles(const glm::dvec3& origin, const glm::dvec3& dir, double& t) const;
    // The ray test against a given scene transform and its inverse.
    bool rayTestWith(const glm::dmat4& scene, const glm::dmat4& inverse, const SceneRay& ray,
                     PickResult& out) const;
    // Tells the scene the entity's partition record is out of date.
    void reportChange();

    void onSceneTransformInvalidated() override { reportChange(); }
    void onVisibilityChanged() override { reportChange(); }
    void onEnterScene(Scene& scene) override;
    void onLeaveScene(Scene& scene) override;

private:
    friend class Scene;
    friend class EntityAttachment;
    SceneOwner* owner_ = nullptr;
    mutable BoundingVolume bounds_;
    BoundingVolume::Kind fitKind_ = BoundingVolume::Kind::Box;  // None: set directly
    mutable bool boundsStale_ = true;
    PickPrecision pickPrecision_ = PickPrecision::Bounds;
    EntityNode partitionNode_;
    bool queued_ = false;           // in the scene's pending-update queue
    std::size_t sceneIndex_ = 0;    // position in the scene's entity list
    std::array<std::vector<EntityAttachment*>, static_cast<std::size_t>(AttachmentList::Count)> attachments_;
};

}  // namespace wk
