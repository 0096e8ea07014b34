#pragma once

#include "gameobject/CatalogueKit.h"
#include "obj/base/GameObject.h"
#include "platform/scene/BoundingVolume.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <string>
#include <vector>

class GameMaterial;
class GameMaterialManager;

namespace wk {
class CollisionShape;
class Mesh;
}  // namespace wk

// A prop that only stands: one mesh of one or more parts, made at birth at the scene origin with
// its shapes and path elements, never ticking. Each class gives its table row.
class StaticProp : public GameObject {
public:
    using MaterialGetter = GameMaterial* (GameMaterialManager::*)();
    struct PartSpec {
        const char* geometry;
        MaterialGetter material;
        const char* texture;
    };
    struct ShapeSpec {
        bool capsule;
        glm::dvec3 start;  // the centre of a sphere
        glm::dvec3 end;
        double radius;
        std::uint32_t channel;
    };
    struct PathSpec {
        const char* geometry;
        bool walkable;
        bool firstEncountered = true;
    };
    struct Spec {
        std::vector<std::string> files;
        std::vector<PartSpec> parts;
        wk::BoundingVolume::Kind bounds;
        bool pickable;
        std::vector<ShapeSpec> shapes;
        std::vector<PathSpec> paths;
    };

    StaticProp(std::string uniqueName, GameLevel* gameLevel, std::string nickName, const Spec& spec);
    ~StaticProp() override;

    void actOnBirth() override;

    // The shapes in build order; none before birth or without the mesh.
    const std::vector<wk::CollisionShape*>& shapes() const { return shapes_; }

protected:
    wk::Mesh* mesh() const { return mesh_; }
    CatalogueKit& kit() { return kit_; }

private:
    const Spec& spec_;
    CatalogueKit kit_;
    wk::Mesh* mesh_ = nullptr;
    std::vector<wk::CollisionShape*> shapes_;
};
