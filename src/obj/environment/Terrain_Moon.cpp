/*
 * Uses one requested picture both as base texture and as height source. No splat textures are
 * given, so the base birth chooses the simple terrain material.
 */
#include "obj/environment/Terrain_Moon.h"

#include "obj/environment/AssetServiceCheck.h"
#include "platform/scene/Texture.h"
#include "support/asset/EngineAsset.h"

Terrain_Moon::Terrain_Moon(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : GameTerrain(std::move(uniqueName), gameLevel, std::move(nickName)) {
    if (assetServiceReady(gameLevel_)) requestAsset("t_moonterrain.png");
}

wk::Texture* Terrain_Moon::texture(const char* id) const {
    const EngineAsset* asset = getAsset(id);
    return asset ? asset->texture() : nullptr;
}

const wk::Image* Terrain_Moon::getHeightMapData() {
    wk::Texture* map = texture("t_moonterrain");
    // Without an image the base's one-pixel map takes its place.
    return map && map->image() ? map->image() : GameTerrain::getHeightMapData();
}

wk::Texture* Terrain_Moon::getBaseTexture() { return texture("t_moonterrain"); }
