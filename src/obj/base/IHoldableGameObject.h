#pragma once

#include "obj/base/IFocusable.h"

#include <glm/vec3.hpp>

#include <limits>
#include <optional>

// An object a character's hand can take. The notices answer true when the object did the work
// itself; false lets the hand do its default (attach to the hand joint, put down, throw).
class IHoldableGameObject : public virtual IFocusable {
public:
    virtual bool notifyHold() = 0;
    virtual bool notifyUnHold() = 0;
    virtual wk::Entity* getHoldEntity() = 0;
    // A joint of the held entity's own skeleton that defines the grip frame; -1 for its origin.
    virtual int getRHandHoldJointIndex() = 0;
    virtual int getLHandHoldJointIndex() = 0;
    // The point of the grip frame that goes into the palm; none for its origin.
    virtual std::optional<glm::dvec3> getRHandHoldPosition() = 0;
    virtual std::optional<glm::dvec3> getLHandHoldPosition() = 0;
    // Euler angles in degrees applied to the held entity first; none for none.
    virtual std::optional<glm::dvec3> getRHandHoldRotation() = 0;
    virtual std::optional<glm::dvec3> getLHandHoldRotation() = 0;
    // Thrown toward a scene point; all three NaN when no target is given.
    virtual bool notifyThrow(double tx = std::numeric_limits<double>::quiet_NaN(),
                             double ty = std::numeric_limits<double>::quiet_NaN(),
                             double tz = std::numeric_limits<double>::quiet_NaN()) = 0;
};
