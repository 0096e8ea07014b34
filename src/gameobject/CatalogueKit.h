#pragma once

#include "platform/scene/BoundingVolume.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class EngineAsset;
class GameLevel;
class GameObject;

namespace wk {
class CollisionCapsule;
class CollisionShape;
class CollisionSphere;
class Geometry;
class Mesh;
class PathSurface;
class Texture;
struct Material;
struct MaterialSetting;
}  // namespace wk

// What a catalogue object builds at birth, owned in one place: combined geometries, material
// settings, meshes, collision shapes and path elements. Lookups go by asset id; an id no
// loaded file supplies is collected and named once, in one message, by reportMissing(), and
// whatever needed it is simply not built (its getter answers none).
class CatalogueKit {
public:
    struct Part {
        wk::Material* material;
        wk::MaterialSetting* setting;
    };

    CatalogueKit(GameObject& owner, GameLevel* level);
    ~CatalogueKit();

    CatalogueKit(const CatalogueKit&) = delete;
    CatalogueKit& operator=(const CatalogueKit&) = delete;

    // Asks for the files (call from the constructor); skipped by a level without an asset service.
    void request(std::initializer_list<std::string> files);
    void request(const std::string& file);

    const EngineAsset* asset(const std::string& id);
    wk::Texture* texture(const std::string& id);
    wk::Geometry* geometry(const std::string& id);
    // A new geometry of the first sub-geometry of each id, in order; none when any is missing.
    wk::Geometry* combine(const std::vector<std::string>& ids);
    wk::Geometry* keep(std::unique_ptr<wk::Geometry> geometry);
    // A new setting showing texture.
    wk::MaterialSetting* setting(wk::Texture* texture);
    // The object's one setting of a texture id, made on first use.
    wk::MaterialSetting* settingFor(const std::string& textureId);

    // A mesh owned by the owner, bounds fitted, pickable with the exact triangle test or left out
    // of clicks. None when geometry is none.
    wk::Mesh* mesh(wk::Geometry* geometry, wk::Material* material, wk::MaterialSetting* setting,
                   wk::BoundingVolume::Kind bounds, bool pickable);
    // A mesh made with no material, then each sub-mesh i given parts[i].
    wk::Mesh* multiMesh(wk::Geometry* geometry, const std::vector<Part>& parts, wk::BoundingVolume::Kind bounds,
                        bool pickable);
    // Hangs child under parent at a local position and turn about y (degrees); nothing if either is none.
    static void addChild(wk::Mesh* parent, wk::Mesh* child, const glm::dvec3& position, double rotationY = 0.0);

    // Shapes in the mesh's local space, stored in its sphere or capsule list; none for no mesh.
    wk::CollisionSphere* sphere(wk::Mesh* on, const glm::dvec3& centre, double radius, std::uint32_t channel);
    // A capsule left off the list (listed false) only asks; no other query finds it.
    wk::CollisionCapsule* capsule(wk::Mesh* on, const glm::dvec3& start, const glm::dvec3& end, double radius,
                                  std::uint32_t channel, bool listed = true);
    // A path element of the geometry's first sub-geometry, attached to the mesh.
    wk::PathSurface* path(wk::Mesh* on, const std::string& geometryId, bool walkable,
                          bool firstEncountered = true);

    // Bears an owned child (a button); a failure is shown and leaves it unborn (false).
    bool bear(GameObject& child);
    // Moves an owned child's mesh onto parent at a local position and turn (degrees).
    static void hang(wk::Mesh* parent, wk::Mesh* child, const glm::dvec3& position, const glm::dvec3& rotation);

    // One message naming the ids that were missing, if any; then the list starts again.
    void reportMissing();
    const std::vector<std::string>& missing() const { return missing_; }

    const std::vector<std::unique_ptr<wk::Mesh>>& meshes() const { return meshes_; }

private:
    void noteMissing(const std::string& id);

    GameObject& owner_;
    GameLevel* level_;
    std::vector<std::string> missing_;
    std::vector<std::unique_ptr<wk::Geometry>> geometries_;
    std::vector<std::unique_ptr<wk::MaterialSetting>> settings_;
    std::vector<std::pair<std::string, wk::MaterialSetting*>> settingById_;
    std::vector<std::unique_ptr<wk::Mesh>> meshes_;
    std::vector<std::unique_ptr<wk::CollisionShape>> shapes_;
    std::vector<std::unique_ptr<wk::PathSurface>> paths_;
};
