/*
 * Requests rock, grass, sand and soil pictures at construction and serves them to the base terrain
 * at birth. The picture t_groundblend1 has two uses, blending the splat layers and giving the
 * heights, so changing it alters both the look and the shape of the ground.
 */
#include "obj/environment/Terrain_GrassSandSoilRock.h"

#include "obj/environment/AssetServiceCheck.h"
#include "platform/scene/Texture.h"
#include "support/asset/EngineAsset.h"

Terrain_GrassSandSoilRock::Terrain_GrassSandSoilRock(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : GameTerrain(std::move(uniqueName), gameLevel, std::move(nickName)) {
    if (assetServiceReady(gameLevel_)) requestAsset("t_groundrock1.atf");
    if (assetServiceReady(gameLevel_)) requestAsset("t_groundgrass1.atf");
    if (assetServiceReady(gameLevel_)) requestAsset("t_groundsand2.atf");
    if (assetServiceReady(gameLevel_)) requestAsset("t_groundsoil3.atf");
    if (assetServiceReady(gameLevel_)) requestAsset("t_groundblend1.png");
}

wk::Texture* Terrain_GrassSandSoilRock::texture(const char* id) const {
    const EngineAsset* asset = getAsset(id);
    return asset ? asset->texture() : nullptr;
}

const wk::Image* Terrain_GrassSandSoilRock::getHeightMapData() {
    wk::Texture* map = texture("t_groundblend1");
    // Falls back to the base's one-pixel map when the asset, its texture or its image is missing.
    return map && map->image() ? map->image() : GameTerrain::getHeightMapData();
}

wk::Texture* Terrain_GrassSandSoilRock::getBaseTexture() { return texture("t_groundrock1"); }

std::vector<wk::Texture*> Terrain_GrassSandSoilRock::getSplatTextures() {
    // Null entries keep the list at three, so a missing texture does not switch the material.
    return {texture("t_groundgrass1"), texture("t_groundsand2"), texture("t_groundsoil3")};
}

wk::Texture* Terrain_GrassSandSoilRock::getBlendingTexture() { return texture("t_groundblend1"); }
