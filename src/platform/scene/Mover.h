#pragma once

#include <glm/glm.hpp>

#include <array>
#include <optional>

namespace wk {

class SceneNode;

// What a mover does with its node, one step at a time. Units: velocity is length per 10 ms (a
// 40 ms step covers at most 4v), accelerations are per second (a 40 ms step changes a velocity
// by 0.04a), spins are degrees per second about the node's own x, y and z axes, stretch is a
// scale fraction per 10 ms.
struct MoverPlan {
    // Offset direction relative to the node's facing, degrees: about x (-90 up, 90 down, 180 back)
    // and about y (-90 left, 90 right).
    double offsetDirectionX = 0.0;
    double offsetDirectionY = 0.0;
    double startOffsetVelocity = 0.0;
    double offsetVelocity = 0.0;  // current
    double offsetAcceleration = 0.0;
    // Unset: unbounded; set (0 included): the current velocity stays within plus and minus it.
    std::optional<double> maxOffsetVelocity;

    glm::dvec3 startSpinVelocity{0.0};
    glm::dvec3 spinVelocity{0.0};  // current
    glm::dvec3 spinAcceleration{0.0};
    std::array<std::optional<double>, 3> spinLimit{};

    glm::dvec3 startStretchVelocity{0.0};

    double duration = 0.0;  // 0: no end
    double executed = 0.0;

    // Back to the defaults.
    void clear() { *this = MoverPlan{}; }
    // Current velocities from the start ones, executed time 0.
    void restart() {
        offsetVelocity = startOffsetVelocity;
        spinVelocity = startSpinVelocity;
        executed = 0.0;
    }
};

// Moves one scene node by a plan. It does not own the node; the node must outlive it.
class Mover {
public:
    explicit Mover(SceneNode* node) : node_(node) {}
    virtual ~Mover() = default;

    Mover(const Mover&) = delete;
    Mover& operator=(const Mover&) = delete;

    SceneNode* node() const { return node_; }
    MoverPlan& plan() { return plan_; }
    const MoverPlan& plan() const { return plan_; }

    // One step of dt milliseconds: velocities from accelerations (trapezoid), turn about the local
    // y, x and z axes, move along the offset direction, stretch, count the time. Past a set
    // duration it does nothing.
    void advance(double dt);
    // Sets the node's roll (Euler z) to 0, keeping x and y (of the Euler twin with |z| <= 90).
    void normaliseRoll();
    // Remembers the node's local position, and puts it back.
    void savePosition();
    void restorePosition();
    const glm::dvec3& savedPosition() const { return saved_; }

private:
    SceneNode* node_;
    MoverPlan plan_;
    glm::dvec3 saved_{0.0};
};

}  // namespace wk
