/*
 * Keeps the light's direction at unit length; a zero vector is ignored, so the previous direction
 * stays, at first the constructor's straight down.
 */
#include "platform/scene/Light.h"

namespace wk {

DirectionalLight::DirectionalLight(const glm::dvec3& direction) : direction_(0.0, -1.0, 0.0) {
    setDirection(direction);
}

void DirectionalLight::setDirection(const glm::dvec3& d) {
    if (glm::length(d) > 0.0) direction_ = glm::normalize(d);
}

void DirectionalLight::lookAt(const glm::dvec3& point, const glm::dvec3& up) {
    SceneNode::lookAt(point, up);
    setDirection(point - scenePosition());
}

}  // namespace wk
