#include "platform/scene/Mover.h"

#include "platform/scene/SceneMath.h"
#include "platform/scene/SceneNode.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace wk {

namespace {

// Turns about a local axis. Of the two Euler triples of the result it keeps the one with less
// roll, so that a turn past 90 degrees of yaw stays (x, y, 0) and survives a roll reset.
void turnAbout(SceneNode& node, const glm::dvec3& axis, double degrees) {
    const glm::dmat3 turn(glm::rotate(glm::dmat4(1.0), glm::radians(degrees), axis));
    const glm::dvec3 e = SceneMath::matrixToEulerDegrees(SceneMath::eulerDegreesToMatrix(node.rotation()) * turn);
    node.setRotation(SceneMath::leastRoll(e));
}

double bounded(double v, const std::optional<double>& limit) {
    if (!limit) return v;
    const double l = std::abs(*limit);
    return std::min(std::max(v, -l), l);
}

}  // namespace

void Mover::advance(double dt) {
    if (!node_) return;
    MoverPlan& p = plan_;
    if (p.duration > 0.0 && p.executed >= p.duration) return;

    const double v0 = p.offsetVelocity;
    const double v1 = bounded(v0 + p.offsetAcceleration * dt / 1000.0, p.maxOffsetVelocity);
    p.offsetVelocity = v1;

    glm::dvec3 turn{0.0};
    for (int i = 0; i < 3; ++i) {
        const double w0 = p.spinVelocity[i];
        const double w1 = bounded(w0 + p.spinAcceleration[i] * dt / 1000.0, p.spinLimit[i]);
        p.spinVelocity[i] = w1;
        turn[i] = (w0 + w1) / 2.0 * dt / 1000.0;
    }
    if (turn.y != 0.0) turnAbout(*node_, {0.0, 1.0, 0.0}, turn.y);
    if (turn.x != 0.0) turnAbout(*node_, {1.0, 0.0, 0.0}, turn.x);
    if (turn.z != 0.0) turnAbout(*node_, {0.0, 0.0, 1.0}, turn.z);

    const double distance = (v0 + v1) / 2.0 * dt / 10.0;
    if (distance != 0.0) {
        const glm::dvec3 direction =
            SceneMath::eulerDegreesToMatrix(node_->rotation()) *
            (SceneMath::eulerDegreesToMatrix({p.offsetDirectionX, p.offsetDirectionY, 0.0}) * glm::dvec3(0.0, 0.0, 1.0));
        node_->setPosition(node_->position() + direction * distance);
    }

    const glm::dvec3& stretch = p.startStretchVelocity;
    if (stretch != glm::dvec3(0.0)) node_->setScale(node_->scale() * (glm::dvec3(1.0) + stretch * dt / 10.0));

    p.executed += dt;
}

void Mover::normaliseRoll() {
    if (!node_ || node_->rotation().z == 0.0) return;
    // Of the node's two Euler twins drop the roll of the one with less, or a heading past 90
    // degrees held as (x + 180, 180 - y, z + 180) would turn it upside down.
    const glm::dvec3 r = SceneMath::leastRoll(node_->rotation());
    node_->setRotation({r.x, r.y, 0.0});
}

void Mover::savePosition() {
    if (node_) saved_ = node_->position();
}

void Mover::restorePosition() {
    if (node_) node_->setPosition(saved_);
}

}  // namespace wk
