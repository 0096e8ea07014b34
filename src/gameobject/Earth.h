/*
 * Declares a globe with two shells, where the kit owns the meshes and the movers and flows animate
 * them.
 */
#pragma once

#include "gameobject/BackdropParts.h"
#include "gameobject/CatalogueKit.h"
#include "obj/base/GameObject.h"

#include <memory>

// The turning Earth of the space levels, wrapped in two drifting atmosphere shells that follow it.
class Earth : public GameObject {
public:
    Earth(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});
    ~Earth() override;

    void actOnBirth() override;
    void actOnTimeTick() override;

    // The mesh getters return null before birth, and after it when a needed asset was missing.
    wk::Mesh* earthMesh() const { return globe_; }
    wk::Mesh* outerShell() const { return outer_; }
    wk::Mesh* innerShell() const { return inner_; }
    GameUVAnimator* outerAnimator() const { return outerFlow_.animator(); }
    GameUVAnimator* innerAnimator() const { return innerFlow_.animator(); }

private:
    // Declared before the movers and flows so that it is destroyed after them; they work on meshes
    // and settings the kit owns.
    CatalogueKit kit_;
    wk::Mesh* globe_ = nullptr;
    wk::Mesh* outer_ = nullptr;
    wk::Mesh* inner_ = nullptr;
    std::unique_ptr<wk::Mover> globeSpin_, outerSpin_, innerSpin_;
    TextureFlow outerFlow_, innerFlow_;
};
