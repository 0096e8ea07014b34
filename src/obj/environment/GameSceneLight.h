#pragma once

#include "obj/base/GameObject.h"
#include "obj/environment/IGameSceneLight.h"

#include <memory>

// The level's three directional scene lights, in the scene from construction: light0 ambient
// only (the zero-direction picker), light1 and light2 the directional pair of the common picker.
// Levels retune their strengths when they become current.
class GameSceneLight : public GameObject, public IGameSceneLight {
public:
    static constexpr const char* UNIQUE_NAME = "gamescenelight";

    GameSceneLight(std::string uniqueName, GameLevel* gameLevel);
    ~GameSceneLight() override;

    wk::DirectionalLight* light0() const override { return light0_.get(); }
    wk::DirectionalLight* light1() const override { return light1_.get(); }
    wk::DirectionalLight* light2() const override { return light2_.get(); }

private:
    std::unique_ptr<wk::DirectionalLight> light0_;
    std::unique_ptr<wk::DirectionalLight> light1_;
    std::unique_ptr<wk::DirectionalLight> light2_;
};
