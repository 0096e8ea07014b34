#pragma once

#include "gameobject/BackdropParts.h"
#include "gameobject/CatalogueKit.h"
#include "obj/base/GameObject.h"

#include <memory>
#include <vector>

// The childhood level's stream: a long strip whose water flows along it.
class Stream_Blue : public GameObject {
public:
    Stream_Blue(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});
    ~Stream_Blue() override;

    void actOnBirth() override;
    void actOnTimeTick() override;

    wk::Mesh* waterareaMesh() const { return mesh_; }
    GameUVAnimator* uvAnimator() const { return flow_.animator(); }

private:
    CatalogueKit kit_;
    wk::Mesh* mesh_ = nullptr;
    TextureFlow flow_;
};
