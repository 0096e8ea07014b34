/*
 * Requests the ground pictures at construction and hands them to the base terrain, which asks for
 * them at birth through the overrides. One picture, t_groundblend3, serves both as blend map and
 * as height map.
 */
#include "obj/environment/Terrain_Grass.h"

#include "obj/environment/AssetServiceCheck.h"
#include "platform/scene/Texture.h"
#include "support/asset/EngineAsset.h"

Terrain_Grass::Terrain_Grass(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : GameTerrain(std::move(uniqueName), gameLevel, std::move(nickName)) {
    if (assetServiceReady(gameLevel_)) requestAsset("t_groundgrass4.atf");
    if (assetServiceReady(gameLevel_)) requestAsset("t_groundgrass2.atf");
    if (assetServiceReady(gameLevel_)) requestAsset("t_groundgrass5.atf");
    if (assetServiceReady(gameLevel_)) requestAsset("t_groundgrass1.atf");
    if (assetServiceReady(gameLevel_)) requestAsset("t_groundblend3.png");
}

wk::Texture* Terrain_Grass::texture(const char* id) const {
    const EngineAsset* asset = getAsset(id);
    return asset ? asset->texture() : nullptr;
}

const wk::Image* Terrain_Grass::getHeightMapData() {
    wk::Texture* map = texture("t_groundblend3");
    // A texture without an image cannot give heights, so the base's one-pixel map stands in.
    return map && map->image() ? map->image() : GameTerrain::getHeightMapData();
}

wk::Texture* Terrain_Grass::getBaseTexture() { return texture("t_groundgrass4"); }

std::vector<wk::Texture*> Terrain_Grass::getSplatTextures() {
    // The list has three entries even when a texture is missing (null), so birth picks the splat
    // material.
    return {texture("t_groundgrass2"), texture("t_groundgrass5"), texture("t_groundgrass1")};
}

wk::Texture* Terrain_Grass::getBlendingTexture() { return texture("t_groundblend3"); }
