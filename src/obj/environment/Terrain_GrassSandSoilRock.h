/*
 * Holds the tiling, size and picture choices that the base birth turns into a very wide terrain
 * mesh.
 */
#pragma once

#include "obj/environment/GameTerrain.h"

// The launch site of the space shuttle level.
class Terrain_GrassSandSoilRock : public GameTerrain {
public:
    Terrain_GrassSandSoilRock(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});

    const wk::Image* getHeightMapData() override;
    wk::Texture* getBaseTexture() override;
    std::vector<wk::Texture*> getSplatTextures() override;
    wk::Texture* getBlendingTexture() override;
    std::optional<std::array<double, 4>> getTileData() override { return std::array<double, 4>{129, 279, 143, 254}; }
    // The coverage test halves this, so the ground ends at local x -262144 and 262144, edges
    // excluded.
    std::int32_t getWidth() const override { return 524288; }
    std::int32_t getHeight() const override { return 256; }
    std::int32_t getDepth() const override { return 524288; }
    // 524288 / 127 makes each cell about 4128 units wide.
    std::int32_t getSegmentsW() const override { return 127; }
    std::int32_t getSegmentsH() const override { return 127; }

private:
    wk::Texture* texture(const char* id) const;
};
