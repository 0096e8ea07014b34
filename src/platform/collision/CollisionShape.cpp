/*
 * Answers whether two collision shapes touch by picking a pair test from the other shape's kind
 * and then from this shape's class. Each test places its shapes in the scene through their frames
 * at the time of the call, then leaves the arithmetic to CollisionGeometry. Mixed pairs are worked
 * out on one side only, and the other side forwards to it with the roles swapped. The active flag
 * and the channel play no part in the answer.
 */
#include "platform/collision/CollisionShape.h"

#include "platform/collision/CollisionGeometry.h"
#include "platform/scene/Entity.h"
#include "platform/scene/SceneMath.h"

namespace wk {

namespace {

// Kinds without a list of their own end up Unlisted, so entity queries by kind do not return them.
AttachmentList listFor(CollisionShapeKind kind) {
    switch (kind) {
        case CollisionShapeKind::Sphere: return AttachmentList::CollisionSpheres;
        case CollisionShapeKind::Capsule: return AttachmentList::CollisionCapsules;
        case CollisionShapeKind::Box: return AttachmentList::CollisionBoxes;
        case CollisionShapeKind::Other: break;
    }
    return AttachmentList::Unlisted;
}

// The w of 1 lets the frame's translation apply as well as its rotation and scale.
glm::dvec3 scenePoint(const glm::dmat4& frame, const glm::dvec3& p) { return glm::dvec3(frame * glm::dvec4(p, 1.0)); }

double square(double v) { return v * v; }

}  // namespace

// The list is derived from the parameter because the base is constructed before kind_ is set.
CollisionShape::CollisionShape(CollisionShapeKind kind) : EntityAttachment(listFor(kind)), kind_(kind) {}

void CollisionShape::setQueryOnly() { setList(AttachmentList::Unlisted); }

// The casts rely on kind() matching the real class, which the three shape constructors ensure by
// passing their own kind. A new kind needs a case here, or it will never touch anything.
bool CollisionShape::touches(const CollisionShape& other) const {
    switch (other.kind()) {
        case CollisionShapeKind::Sphere: return touchesSphere(static_cast<const CollisionSphere&>(other));
        case CollisionShapeKind::Capsule: return touchesCapsule(static_cast<const CollisionCapsule&>(other));
        case CollisionShapeKind::Box: return touchesBox(static_cast<const CollisionBox&>(other));
        case CollisionShapeKind::Other: break;
    }
    return false;
}

const std::vector<EntityAttachment*>& CollisionShape::spheresOf(const Entity& entity) {
    return entity.attachments(AttachmentList::CollisionSpheres);
}

const std::vector<EntityAttachment*>& CollisionShape::capsulesOf(const Entity& entity) {
    return entity.attachments(AttachmentList::CollisionCapsules);
}

const std::vector<EntityAttachment*>& CollisionShape::boxesOf(const Entity& entity) {
    return entity.attachments(AttachmentList::CollisionBoxes);
}

// Sphere

CollisionSphere::CollisionSphere(const glm::dvec3& c, double r)
    : CollisionShape(CollisionShapeKind::Sphere), centre(c), radius(r) {}

glm::dvec3 CollisionSphere::sceneCentre() const {
    glm::dmat4 f;
    frame(f);
    return scenePoint(f, centre);
}

bool CollisionSphere::touchesSphere(const CollisionSphere& other) const {
    const glm::dvec3 d = sceneCentre() - other.sceneCentre();
    // Radii are used as given, even under a scaled frame. Radii 1 and 2 with centres 3 apart
    // compare 9 <= 9, so bare contact counts.
    return glm::dot(d, d) <= square(radius + other.radius);
}

// Touching is symmetric, so the capsule's version gives the same answer; it must not forward back
// here, or the two would call each other forever.
bool CollisionSphere::touchesCapsule(const CollisionCapsule& other) const { return other.touchesSphere(*this); }

bool CollisionSphere::touchesBox(const CollisionBox& other) const { return other.touchesSphere(*this); }

// Capsule

CollisionCapsule::CollisionCapsule(const glm::dvec3& e0, const glm::dvec3& e1, double r)
    : CollisionShape(CollisionShapeKind::Capsule), end0(e0), end1(e1), radius(r) {}

void CollisionCapsule::sceneEnds(glm::dvec3& out0, glm::dvec3& out1) const {
    glm::dmat4 f;
    frame(f);
    out0 = scenePoint(f, end0);
    out1 = scenePoint(f, end1);
}

bool CollisionCapsule::touchesSphere(const CollisionSphere& other) const {
    glm::dvec3 a, b;
    sceneEnds(a, b);
    // A capsule is the set of points within radius of its segment, so the sphere touches when its
    // centre lies within both radii of that segment. Radii 1 and 0.5 allow a squared distance of
    // up to 2.25.
    return CollisionGeometry::pointSegmentDistance2(other.sceneCentre(), a, b) <= square(radius + other.radius);
}

bool CollisionCapsule::touchesCapsule(const CollisionCapsule& other) const {
    glm::dvec3 a, b, c, d;
    sceneEnds(a, b);
    other.sceneEnds(c, d);
    // Equal ends are allowed: the segment test treats such a capsule as a sphere.
    return CollisionGeometry::segmentSegmentDistance2(a, b, c, d) <= square(radius + other.radius);
}

bool CollisionCapsule::touchesBox(const CollisionBox& other) const {
    glm::dvec3 a, b, c;
    glm::dmat3 axes;
    sceneEnds(a, b);
    other.sceneBox(c, axes);
    // Only the capsule has a radius to add. A segment that enters the box is at distance 0 and so
    // touches.
    return CollisionGeometry::segmentBoxDistance2(a, b, c, axes, other.halfExtents) <= square(radius);
}

// Box

CollisionBox::CollisionBox(const glm::dvec3& c, const glm::dvec3& h)
    : CollisionShape(CollisionShapeKind::Box), centre(c), halfExtents(h) {}

void CollisionBox::sceneBox(glm::dvec3& outCentre, glm::dmat3& outAxes) const {
    glm::dmat4 f;
    frame(f);
    outCentre = scenePoint(f, centre);
    // The axes come from the rotation alone, because the geometry helpers need unit columns, while
    // the centre above still moves with the frame's scale.
    outAxes = SceneMath::rotationPart(f);
}

bool CollisionBox::touchesSphere(const CollisionSphere& other) const {
    glm::dvec3 c;
    glm::dmat3 axes;
    sceneBox(c, axes);
    // A sphere centre inside the box gives 0, so a sphere wholly contained in the box counts as
    // touching.
    return CollisionGeometry::pointBoxDistance2(other.sceneCentre(), c, axes, halfExtents) <= square(other.radius);
}

bool CollisionBox::touchesCapsule(const CollisionCapsule& other) const { return other.touchesBox(*this); }

bool CollisionBox::touchesBox(const CollisionBox& other) const {
    glm::dvec3 ca, cb;
    glm::dmat3 aa, ab;
    sceneBox(ca, aa);
    other.sceneBox(cb, ab);
    // Both boxes are passed in scene space with their half extents unscaled, matching the unit
    // axes from sceneBox.
    return CollisionGeometry::boxesOverlap(ca, aa, halfExtents, cb, ab, other.halfExtents);
}

}  // namespace wk
