#pragma once

#include <glm/glm.hpp>

#include <limits>

namespace wk {

class Camera;
class Entity;
class SceneOwner;

// The closest hit of a ray cast. Callers keep one and pass it to every query.
struct PickResult {
    Entity* entity = nullptr;
    SceneOwner* owner = nullptr;
    double distance = std::numeric_limits<double>::infinity();  // scene units from the ray origin
    glm::dvec3 localPosition{0.0};
    glm::dvec3 scenePosition{0.0};

    bool hit() const { return entity != nullptr; }
    void clear() { *this = PickResult(); }
};

// A ray in scene space. dir need not be unit length; hit distances are |dir| * t.
struct SceneRay {
    glm::dvec3 origin{0.0};
    glm::dvec3 dir{0.0, 0.0, 1.0};
    const Camera* camera = nullptr;  // turns camera-facing meshes; may be null
};

}  // namespace wk
