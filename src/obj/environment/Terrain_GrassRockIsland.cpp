/*
 * Requests the pictures of the island at construction and looks them up when the base birth asks
 * for them. Heights come from their own picture, t_island, while t_groundblend2 only blends the
 * splat layers, so relief and colouring can change separately.
 */
#include "obj/environment/Terrain_GrassRockIsland.h"

#include "obj/environment/AssetServiceCheck.h"
#include "platform/scene/Texture.h"
#include "support/asset/EngineAsset.h"

Terrain_GrassRockIsland::Terrain_GrassRockIsland(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : GameTerrain(std::move(uniqueName), gameLevel, std::move(nickName)) {
    if (assetServiceReady(gameLevel_)) requestAsset("t_groundrock2.atf");
    if (assetServiceReady(gameLevel_)) requestAsset("t_groundgrass2.atf");
    if (assetServiceReady(gameLevel_)) requestAsset("t_groundsand1.atf");
    if (assetServiceReady(gameLevel_)) requestAsset("t_groundsoil1.atf");
    if (assetServiceReady(gameLevel_)) requestAsset("t_groundblend2.png");
    if (assetServiceReady(gameLevel_)) requestAsset("t_island.png");
}

wk::Texture* Terrain_GrassRockIsland::texture(const char* id) const {
    const EngineAsset* asset = getAsset(id);
    return asset ? asset->texture() : nullptr;
}

const wk::Image* Terrain_GrassRockIsland::getHeightMapData() {
    wk::Texture* map = texture("t_island");
    // Without a decoded image the base's one-pixel map is used, and the island loses its relief.
    return map && map->image() ? map->image() : GameTerrain::getHeightMapData();
}

wk::Texture* Terrain_GrassRockIsland::getBaseTexture() { return texture("t_groundrock2"); }

std::vector<wk::Texture*> Terrain_GrassRockIsland::getSplatTextures() {
    // Missing textures stay in the list as null, so its size stays three and the splat material is
    // chosen.
    return {texture("t_groundgrass2"), texture("t_groundsand1"), texture("t_groundsoil1")};
}

wk::Texture* Terrain_GrassRockIsland::getBlendingTexture() { return texture("t_groundblend2"); }
