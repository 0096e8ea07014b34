#pragma once

#include "platform/scene/SceneNode.h"

#include <cstdint>
#include <vector>

namespace wk {

// A directional light: a plain scene node whose direction is in scene space and read every
// frame. Shading is ambient + Lambert diffuse + Blinn-Phong specular, without fall-off.
class DirectionalLight : public SceneNode {
public:
    explicit DirectionalLight(const glm::dvec3& direction = glm::dvec3(0.0, -1.0, 0.0));

    const glm::dvec3& direction() const { return direction_; }  // unit length
    void setDirection(const glm::dvec3& d);
    // Turns the node and points the light from its scene position toward point.
    void lookAt(const glm::dvec3& point, const glm::dvec3& up = glm::dvec3(0.0, 1.0, 0.0)) override;

    double ambient = 0.0;
    double diffuse = 1.0;
    double specular = 1.0;
    std::uint32_t ambientColor = 0xFFFFFF;
    std::uint32_t color = 0xFFFFFF;
    std::uint32_t specularColor = 0xFFFFFF;

private:
    glm::dvec3 direction_;
};

// A light picker: a fixed list of lights shared by materials.
class LightSet {
public:
    LightSet() = default;
    explicit LightSet(std::vector<DirectionalLight*> lights) : lights_(std::move(lights)) {}

    const std::vector<DirectionalLight*>& lights() const { return lights_; }
    void setLights(std::vector<DirectionalLight*> lights) { lights_ = std::move(lights); }

private:
    std::vector<DirectionalLight*> lights_;
};

}  // namespace wk
