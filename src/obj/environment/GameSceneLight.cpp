/*
 * Builds three directional lights and attaches them to the level's scene during construction. With
 * a null level the lights exist but hang in no scene.
 */
#include "obj/environment/GameSceneLight.h"

#include "game/GameLevel.h"
#include "platform/scene/Light.h"
#include "platform/scene/Scene.h"

namespace {

std::unique_ptr<wk::DirectionalLight> makeLight(const glm::dvec3& direction, double ambient, double diffuse) {
    auto light = std::make_unique<wk::DirectionalLight>(direction);
    light->ambient = ambient;
    light->diffuse = diffuse;
    light->specular = diffuse;  // a copy taken once; later diffuse changes leave it
    return light;
}

}  // namespace

GameSceneLight::GameSceneLight(std::string uniqueName, GameLevel* gameLevel)
    : GameObject(std::move(uniqueName), gameLevel),
      light0_(makeLight({0.0, -1.0, 1.0}, 1.0, 0.0)),
      light1_(makeLight({-1.0, 0.0, 1.0}, 0.5, 0.5)),
      light2_(makeLight({1.0, 0.0, -1.0}, 0.5, 0.1)) {
    // A null level gets this far only with a name given, because the base constructor throws when
    // it has to generate one without a level.
    if (gameLevel_) {
        gameLevel_->scene().attach(*light0_);
        gameLevel_->scene().attach(*light1_);
        gameLevel_->scene().attach(*light2_);
    }
}

GameSceneLight::~GameSceneLight() = default;
