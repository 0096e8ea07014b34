/*
 * Feeds the base terrain with pictures requested at construction, rock as the base texture and
 * grass, sand and soil as splat layers. Blend map and height map are the same picture,
 * t_groundblend1, so the relief follows the pattern that mixes the layers.
 */
#include "obj/environment/Terrain_GrassSandSoilRock2.h"

#include "obj/environment/AssetServiceCheck.h"
#include "platform/scene/Texture.h"
#include "support/asset/EngineAsset.h"

Terrain_GrassSandSoilRock2::Terrain_GrassSandSoilRock2(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : GameTerrain(std::move(uniqueName), gameLevel, std::move(nickName)) {
    if (assetServiceReady(gameLevel_)) requestAsset("t_groundrock1.atf");
    if (assetServiceReady(gameLevel_)) requestAsset("t_groundgrass1.atf");
    if (assetServiceReady(gameLevel_)) requestAsset("t_groundsand1.atf");
    if (assetServiceReady(gameLevel_)) requestAsset("t_groundsoil2.atf");
    if (assetServiceReady(gameLevel_)) requestAsset("t_groundblend1.png");
}

wk::Texture* Terrain_GrassSandSoilRock2::texture(const char* id) const {
    const EngineAsset* asset = getAsset(id);
    return asset ? asset->texture() : nullptr;
}

const wk::Image* Terrain_GrassSandSoilRock2::getHeightMapData() {
    wk::Texture* map = texture("t_groundblend1");
    // A texture may be present without an image; heights then come from the base's one-pixel map.
    return map && map->image() ? map->image() : GameTerrain::getHeightMapData();
}

wk::Texture* Terrain_GrassSandSoilRock2::getBaseTexture() { return texture("t_groundrock1"); }

std::vector<wk::Texture*> Terrain_GrassSandSoilRock2::getSplatTextures() {
    // Three entries are returned whatever has loaded, so the terrain is built with the splat
    // material in each case.
    return {texture("t_groundgrass1"), texture("t_groundsand1"), texture("t_groundsoil2")};
}

wk::Texture* Terrain_GrassSandSoilRock2::getBlendingTexture() { return texture("t_groundblend1"); }
