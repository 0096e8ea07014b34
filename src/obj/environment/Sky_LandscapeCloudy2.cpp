/*
 * Gives the base sky its own texture, requested at construction and looked up at birth, and
 * shrinks the dome.
 */
#include "obj/environment/Sky_LandscapeCloudy2.h"

#include "obj/environment/AssetServiceCheck.h"
#include "platform/scene/Mesh.h"
#include "support/asset/EngineAsset.h"

Sky_LandscapeCloudy2::Sky_LandscapeCloudy2(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : Sky(std::move(uniqueName), gameLevel, std::move(nickName)) {
    if (assetServiceReady(gameLevel_)) requestAsset("t_landscapecloudy2.atf");
}

wk::Texture* Sky_LandscapeCloudy2::getTexture() {
    const EngineAsset* asset = getAsset("t_landscapecloudy2");
    return asset ? asset->texture() : nullptr;
}

void Sky_LandscapeCloudy2::actOnBirth() {
    Sky::actOnBirth();
    // The base birth creates the mesh, so scaling comes after it and is skipped without one.
    if (skyMesh()) skyMesh()->scaleBy(0.125);
}
