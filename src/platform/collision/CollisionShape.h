#pragma once

#include "platform/scene/EntityAttachment.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace wk {

class CollisionBox;
class CollisionCapsule;
class CollisionSphere;

enum class CollisionShapeKind { Sphere, Capsule, Box, Other };

// A collision shape hung on an entity or one of its joints. Its geometry is given in that frame;
// centres and ends follow the frame with its scale, radii and extents are never scaled, and
// boxes turn with the frame. A shape is listed on its entity (the entity's list of its kind)
// unless made query-only. Pair tests answer touch or not, contact included.
class CollisionShape : public EntityAttachment {
public:
    CollisionShapeKind kind() const { return kind_; }

    bool active = true;
    std::uint32_t channel = 255;

    // Keeps the shape off its entity's lists: it can still ask, but nothing finds it.
    void setQueryOnly();

    virtual bool touchesSphere(const CollisionSphere& other) const = 0;
    virtual bool touchesCapsule(const CollisionCapsule& other) const = 0;
    virtual bool touchesBox(const CollisionBox& other) const = 0;
    // By the other's kind; false for a kind without tests.
    bool touches(const CollisionShape& other) const;

    // The shapes listed on an entity, one kind at a time, in build order.
    static const std::vector<EntityAttachment*>& spheresOf(const Entity& entity);
    static const std::vector<EntityAttachment*>& capsulesOf(const Entity& entity);
    static const std::vector<EntityAttachment*>& boxesOf(const Entity& entity);

protected:
    explicit CollisionShape(CollisionShapeKind kind);

private:
    CollisionShapeKind kind_;
};

class CollisionSphere : public CollisionShape {
public:
    CollisionSphere(const glm::dvec3& centre = glm::dvec3(0.0), double radius = 1.0);

    glm::dvec3 centre;
    double radius;

    glm::dvec3 sceneCentre() const;

    bool touchesSphere(const CollisionSphere& other) const override;
    bool touchesCapsule(const CollisionCapsule& other) const override;
    bool touchesBox(const CollisionBox& other) const override;
};

class CollisionCapsule : public CollisionShape {
public:
    CollisionCapsule(const glm::dvec3& end0 = glm::dvec3(0.0), const glm::dvec3& end1 = glm::dvec3(0.0),
                     double radius = 1.0);

    glm::dvec3 end0;
    glm::dvec3 end1;
    double radius;

    void sceneEnds(glm::dvec3& out0, glm::dvec3& out1) const;

    bool touchesSphere(const CollisionSphere& other) const override;
    bool touchesCapsule(const CollisionCapsule& other) const override;
    bool touchesBox(const CollisionBox& other) const override;
};

// An oriented box: centre and half extents in its frame, axes along the frame's (scale removed).
class CollisionBox : public CollisionShape {
public:
    CollisionBox(const glm::dvec3& centre = glm::dvec3(0.0), const glm::dvec3& halfExtents = glm::dvec3(1.0));

    glm::dvec3 centre;
    glm::dvec3 halfExtents;

    // Scene centre and unit axes.
    void sceneBox(glm::dvec3& outCentre, glm::dmat3& outAxes) const;

    bool touchesSphere(const CollisionSphere& other) const override;
    bool touchesCapsule(const CollisionCapsule& other) const override;
    bool touchesBox(const CollisionBox& other) const override;
};

}  // namespace wk
