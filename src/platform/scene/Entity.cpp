/*
 * Gives a scene node its bounds, ray picking and registration with the scene. Geometry edits only
 * mark fitted bounds stale and queue the entity; the refit happens when bounds() is next read, by
 * sceneBounds or a ray test for instance. Subclasses with geometry supply fitToGeometry and
 * rayTestTriangles.
 */
#include "platform/scene/Entity.h"

#include "platform/scene/PickResult.h"
#include "platform/scene/Scene.h"

namespace wk {

Entity::Entity(SceneOwner* owner) : owner_(owner), partitionNode_(*this) {}

Entity::~Entity() {
    for (auto& list : attachments_) {
        // The links are cut directly because detach() would erase from the list being walked. An
        // attachment destroyed later finds no entity and leaves this one alone.
        for (EntityAttachment* a : list) {
            a->entity_ = nullptr;
            a->jointIndex_ = -1;
        }
        list.clear();
    }
    // Leave the scene while this is still an Entity, so the scene drops its references.
    removeFromParent();
}

const BoundingVolume& Entity::bounds() const {
    if (boundsStale_) {
        // Bounds set directly have fit kind None and must survive, so they are not refitted.
        if (fitKind_ != BoundingVolume::Kind::None) bounds_ = fitToGeometry(fitKind_);
        boundsStale_ = false;
    }
    return bounds_;
}

void Entity::setBounds(const BoundingVolume& bounds) {
    bounds_ = bounds;
    fitKind_ = BoundingVolume::Kind::None;
    boundsStale_ = false;
    reportChange();
}

void Entity::fitBounds(BoundingVolume::Kind kind) {
    fitKind_ = kind;
    boundsStale_ = true;
    if (kind == BoundingVolume::Kind::None) bounds_ = BoundingVolume::none();
    reportChange();
}

void Entity::notifyBoundsChanged() {
    if (fitKind_ != BoundingVolume::Kind::None) boundsStale_ = true;
    reportChange();
}

void Entity::sceneBounds(glm::dvec3& outMin, glm::dvec3& outMax) const {
    bounds().transformedAabb(sceneTransform(), outMin, outMax);
}

bool Entity::rayTest(const SceneRay& ray, PickResult& out) const {
    return rayTestWith(sceneTransform(), inverseSceneTransform(), ray, out);
}

bool Entity::rayTestWith(const glm::dmat4& /*scene*/, const glm::dmat4& inverse,
                         const SceneRay& ray, PickResult& out) const {
    // An affine map keeps the ray parameter, so t found locally is t in the scene.
    if (pickPrecision_ == PickPrecision::None) return false;
    // With w = 1 the origin takes the translation; the direction has w = 0 and must not. It stays
    // unnormalised to keep t shared: under a scale of 2, a unit ray has local length 0.5, and t =
    // 6 means 3 local units but 6 in the scene.
    const glm::dvec3 origin(inverse * glm::dvec4(ray.origin, 1.0));
    const glm::dvec3 dir(inverse * glm::dvec4(ray.dir, 0.0));
    double t = 0.0;
    if (!bounds().rayTest(origin, dir, t)) return false;
    // The bounds reject most misses cheaply; a triangle hit then replaces their t.
    if (pickPrecision_ == PickPrecision::NearestTriangle && !rayTestTriangles(origin, dir, t)) {
        return false;
    }
    const double distance = t * glm::length(ray.dir);
    // On equal distances the earlier hit stays, and the negated form also rejects NaN. Nothing in
    // out changes before this point.
    if (!(distance < out.distance)) return false;
    out.entity = const_cast<Entity*>(this);
    out.owner = owner_;
    out.distance = distance;
    out.localPosition = origin + dir * t;
    out.scenePosition = ray.origin + ray.dir * t;
    return true;
}

BoundingVolume Entity::fitToGeometry(BoundingVolume::Kind /*kind*/) const {
    return BoundingVolume::none();
}

bool Entity::rayTestTriangles(const glm::dvec3& origin, const glm::dvec3& dir, double& t) const {
    // Without triangles the bounds stand in, so NearestTriangle still picks such an entity.
    return bounds().rayTest(origin, dir, t);
}

void Entity::reportChange() {
    if (Scene* s = scene()) s->queueUpdate(*this);
}

void Entity::onEnterScene(Scene& scene) { scene.addEntity(*this); }

void Entity::onLeaveScene(Scene& scene) { scene.removeEntity(*this); }

}  // namespace wk
