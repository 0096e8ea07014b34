/*
 * Turns a prop's table into a mesh in the scene plus the hold values a hand asks for. The
 * constructor requests the files, and birth builds from them, calling the two virtual hooks in a
 * fixed order.
 */
#include "gameobject/HoldableProp.h"

#include "game/GameLevel.h"
#include "materials/GameMaterial.h"
#include "materials/GameMaterialManager.h"
#include "platform/scene/Mesh.h"

// The table is kept by reference, so it must outlive the prop; the props here pass a function's
// static object.
HoldableProp::HoldableProp(std::string uniqueName, GameLevel* gameLevel, std::string nickName, const Spec& spec)
    : FocusableGameObject(std::move(uniqueName), gameLevel, std::move(nickName)), spec_(spec), kit_(*this, gameLevel_) {
    for (const std::string& file : spec_.files) kit_.request(file);
}

HoldableProp::~HoldableProp() {
    // The mesh goes with the kit; take it out of the scene first so nothing keeps a stale parent.
    if (mesh_) mesh_->removeFromParent();
}

wk::Entity* HoldableProp::getMainEntity() { return mesh_; }

wk::Mesh* HoldableProp::buildMesh() {
    if (!spec_.geometry) return nullptr;
    return kit_.mesh(kit_.geometry(spec_.geometry), (gameLevel_->gameMaterialManager()->*spec_.material)(),
                     kit_.settingFor(spec_.texture), spec_.bounds, true);
}

void HoldableProp::actOnBirth() {
    FocusableGameObject::actOnBirth();
    mesh_ = buildMesh();
    if (mesh_) {
        addToScene(*mesh_);
        buildExtras();
    }
    // Copied after the hooks, so a hold position set in buildExtras() would be overwritten. Before
    // birth the rotations are empty.
    holdPosition_ = spec_.holdPoint;
    rightRotation_ = spec_.rightRotation;
    leftRotation_ = spec_.leftRotation;
    kit_.reportMissing();
}
