/*
 * Turns a table row into a standing prop. The constructor requests the files; birth resolves each
 * part's material and setting, builds the mesh, then hangs the shapes and path elements on it,
 * which are skipped if there is no mesh.
 */
#include "gameobject/StaticProp.h"

#include "game/GameLevel.h"
#include "materials/GameMaterial.h"
#include "materials/GameMaterialManager.h"
#include "platform/collision/CollisionShape.h"
#include "platform/scene/Mesh.h"

// The row is kept by reference, so it must outlive the prop, as the function statics of Schoolbus
// and StoneBridge do.
StaticProp::StaticProp(std::string uniqueName, GameLevel* gameLevel, std::string nickName, const Spec& spec)
    : GameObject(std::move(uniqueName), gameLevel, std::move(nickName)), spec_(spec), kit_(*this, gameLevel_) {
    for (const std::string& file : spec_.files) kit_.request(file);
}

StaticProp::~StaticProp() = default;

void StaticProp::actOnBirth() {
    GameObject::actOnBirth();
    GameMaterialManager* materials = gameLevel_->gameMaterialManager();
    std::vector<std::string> ids;
    std::vector<CatalogueKit::Part> parts;
    for (const PartSpec& p : spec_.parts) {
        ids.emplace_back(p.geometry);
        // Calls the row's getter on this level's material manager. Both lists grow together, so an
        // index means the same part in each.
        parts.push_back({(materials->*p.material)(), kit_.settingFor(p.texture)});
    }
    if (parts.size() == 1) {
        mesh_ = kit_.mesh(kit_.geometry(ids[0]), parts[0].material, parts[0].setting, spec_.bounds, spec_.pickable);
    } else {
        mesh_ = kit_.multiMesh(kit_.combine(ids), parts, spec_.bounds, spec_.pickable);
    }
    if (mesh_) {
        addToScene(*mesh_);
        for (const ShapeSpec& s : spec_.shapes) {
            // A sphere takes its centre from start and leaves end unused.
            if (s.capsule)
                shapes_.push_back(kit_.capsule(mesh_, s.start, s.end, s.radius, s.channel));
            else
                shapes_.push_back(kit_.sphere(mesh_, s.start, s.radius, s.channel));
        }
        for (const PathSpec& p : spec_.paths) kit_.path(mesh_, p.geometry, p.walkable, p.firstEncountered);
    }
    kit_.reportMissing();
}
