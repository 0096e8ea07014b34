#pragma once

#include "gameobject/CatalogueKit.h"
#include "obj/base/FocusableGameObject.h"
#include "obj/base/IHoldableGameObject.h"
#include "platform/scene/BoundingVolume.h"

#include <glm/vec3.hpp>

#include <limits>
#include <string>
#include <vector>

class GameMaterial;
class GameMaterialManager;

namespace wk {
class Mesh;
}

// A prop a hand can take. It leaves the whole work of holding to the hand: every notice
// declines, no joint of its own is named, and it gives only a hold point (both hands) and a hold
// rotation per hand, set at birth. Its one main mesh is pickable and made at the scene origin.
class HoldableProp : public FocusableGameObject, public virtual IHoldableGameObject {
public:
    using MaterialGetter = GameMaterial* (GameMaterialManager::*)();
    struct Spec {
        std::vector<std::string> files;
        const char* geometry;  // none: the prop builds its mesh itself
        const char* texture;
        MaterialGetter material;
        wk::BoundingVolume::Kind bounds;
        glm::dvec3 holdPoint;
        glm::dvec3 rightRotation;
        glm::dvec3 leftRotation;
    };

    HoldableProp(std::string uniqueName, GameLevel* gameLevel, std::string nickName, const Spec& spec);
    ~HoldableProp() override;

    void actOnBirth() override;
    wk::Entity* getMainEntity() override;

    bool notifyHold() override { return false; }
    bool notifyUnHold() override { return false; }
    wk::Entity* getHoldEntity() override { return getMainEntity(); }
    int getRHandHoldJointIndex() override { return -1; }
    int getLHandHoldJointIndex() override { return -1; }
    std::optional<glm::dvec3> getRHandHoldPosition() override { return holdPosition_; }
    std::optional<glm::dvec3> getLHandHoldPosition() override { return holdPosition_; }
    std::optional<glm::dvec3> getRHandHoldRotation() override { return rightRotation_; }
    std::optional<glm::dvec3> getLHandHoldRotation() override { return leftRotation_; }
    bool notifyThrow(double = std::numeric_limits<double>::quiet_NaN(), double = std::numeric_limits<double>::quiet_NaN(),
                     double = std::numeric_limits<double>::quiet_NaN()) override {
        return false;
    }

protected:
    // The main mesh; by default built from the prop's table: its geometry, material and texture.
    virtual wk::Mesh* buildMesh();
    // What the prop adds once its mesh stands (shapes, children).
    virtual void buildExtras() {}

    wk::Mesh* mesh() const { return mesh_; }
    CatalogueKit& kit() { return kit_; }
    glm::dvec3 holdPosition_{0.0};

private:
    const Spec& spec_;
    CatalogueKit kit_;
    wk::Mesh* mesh_ = nullptr;
    std::optional<glm::dvec3> rightRotation_;
    std::optional<glm::dvec3> leftRotation_;
};
