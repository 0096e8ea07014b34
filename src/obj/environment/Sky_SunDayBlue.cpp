/*
 * Requests a sky texture at construction, hands it to the base birth, then scales the dome to a
 * quarter.
 */
#include "obj/environment/Sky_SunDayBlue.h"

#include "obj/environment/AssetServiceCheck.h"
#include "platform/scene/Mesh.h"
#include "support/asset/EngineAsset.h"

Sky_SunDayBlue::Sky_SunDayBlue(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : Sky(std::move(uniqueName), gameLevel, std::move(nickName)) {
    if (assetServiceReady(gameLevel_)) requestAsset("t_skysundayblue.atf");
}

wk::Texture* Sky_SunDayBlue::getTexture() {
    const EngineAsset* asset = getAsset("t_skysundayblue");
    return asset ? asset->texture() : nullptr;
}

void Sky_SunDayBlue::actOnBirth() {
    Sky::actOnBirth();
    // Without geometry the base birth makes no mesh, so there is nothing to scale.
    if (skyMesh()) skyMesh()->scaleBy(0.25);
}
