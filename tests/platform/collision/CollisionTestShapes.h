#pragma once

#include "platform/collision/CollisionShape.h"

// A sphere that counts how often it is asked to test a pair.
class CountingSphere : public wk::CollisionSphere {
public:
    using CollisionSphere::CollisionSphere;
    mutable int asked = 0;
    bool touchesSphere(const wk::CollisionSphere& o) const override { return ++asked, CollisionSphere::touchesSphere(o); }
    bool touchesCapsule(const wk::CollisionCapsule& o) const override { return ++asked, CollisionSphere::touchesCapsule(o); }
    bool touchesBox(const wk::CollisionBox& o) const override { return ++asked, CollisionSphere::touchesBox(o); }
};

// A shape of a kind that has no pair tests.
class OddShape : public wk::CollisionShape {
public:
    OddShape() : CollisionShape(wk::CollisionShapeKind::Other) {}
    bool touchesSphere(const wk::CollisionSphere&) const override { return true; }
    bool touchesCapsule(const wk::CollisionCapsule&) const override { return true; }
    bool touchesBox(const wk::CollisionBox&) const override { return true; }
};
