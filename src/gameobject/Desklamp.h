#pragma once

#include "gameobject/CatalogueKit.h"
#include "obj/base/GameObject.h"

// A desk lamp, lit exactly when its mesh shows ms_desklamp_on; the level switches it.
class Desklamp : public GameObject {
public:
    Desklamp(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});
    ~Desklamp() override;

    void actOnBirth() override;

    wk::Mesh* desklampMesh() const { return _desklampMesh; }
    wk::CollisionSphere* desklampCollision() const { return collision_; }

    wk::Mesh* _desklampMesh = nullptr;
    wk::MaterialSetting* ms_desklamp_on = nullptr;
    wk::MaterialSetting* ms_desklamp_off = nullptr;

private:
    CatalogueKit kit_;
    wk::CollisionSphere* collision_ = nullptr;
};
