/*
 * Declares an object that owns a mover for each planet it builds, while the meshes are held as raw
 * pointers filled in at birth.
 */
#pragma once

#include "gameobject/BackdropParts.h"
#include "gameobject/CatalogueKit.h"
#include "obj/base/GameObject.h"

#include <memory>
#include <vector>

// Mars, Venus and Jupiter, each spinning about its own y axis.
class Planet : public GameObject {
public:
    Planet(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});
    ~Planet() override;

    void actOnBirth() override;
    void actOnTimeTick() override;

    wk::Mesh* marsMesh() const { return meshes_[0]; }
    wk::Mesh* venusMesh() const { return meshes_[1]; }
    wk::Mesh* jupiterMesh() const { return meshes_[2]; }

private:
    CatalogueKit kit_;
    wk::Mesh* meshes_[3] = {};
    // Shorter than meshes_ when a planet was skipped, so the indexes need not match.
    std::vector<std::unique_ptr<wk::Mover>> spins_;
};
