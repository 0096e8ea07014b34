/*
 * Declares a plane built at birth through the kit and a texture flow that the tick advances.
 */
#pragma once

#include "gameobject/BackdropParts.h"
#include "gameobject/CatalogueKit.h"
#include "obj/base/GameObject.h"

#include <memory>
#include <vector>

// The island's sea: a wide plane whose texture drifts and turns.
class Sea_Blue : public GameObject {
public:
    Sea_Blue(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});
    ~Sea_Blue() override;

    void actOnBirth() override;
    void actOnTimeTick() override;

    // Null before birth, and still null afterwards if the texture was missing.
    wk::Mesh* seaMesh() const { return mesh_; }
    GameUVAnimator* uvAnimator() const { return flow_.animator(); }

private:
    CatalogueKit kit_;
    wk::Mesh* mesh_ = nullptr;
    TextureFlow flow_;
};
