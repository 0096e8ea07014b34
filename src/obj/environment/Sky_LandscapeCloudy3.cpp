/*
 * Adds a texture and a scale to the base sky, which asks getTexture() for the picture during its
 * birth.
 */
#include "obj/environment/Sky_LandscapeCloudy3.h"

#include "obj/environment/AssetServiceCheck.h"
#include "platform/scene/Mesh.h"
#include "support/asset/EngineAsset.h"

Sky_LandscapeCloudy3::Sky_LandscapeCloudy3(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : Sky(std::move(uniqueName), gameLevel, std::move(nickName)) {
    if (assetServiceReady(gameLevel_)) requestAsset("t_landscapecloudy3.atf");
}

wk::Texture* Sky_LandscapeCloudy3::getTexture() {
    const EngineAsset* asset = getAsset("t_landscapecloudy3");
    return asset ? asset->texture() : nullptr;
}

void Sky_LandscapeCloudy3::actOnBirth() {
    Sky::actOnBirth();
    // The mesh exists only after the base birth, and not even then if the geometry was missing.
    if (skyMesh()) skyMesh()->scaleBy(0.125);
}
