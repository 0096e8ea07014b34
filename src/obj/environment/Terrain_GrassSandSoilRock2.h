/*
 * Gives the base birth the measures, tiling and pictures of a square, nearly level terrain.
 */
#pragma once

#include "obj/environment/GameTerrain.h"

// The ground of the company level.
class Terrain_GrassSandSoilRock2 : public GameTerrain {
public:
    Terrain_GrassSandSoilRock2(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});

    const wk::Image* getHeightMapData() override;
    wk::Texture* getBaseTexture() override;
    std::vector<wk::Texture*> getSplatTextures() override;
    wk::Texture* getBlendingTexture() override;
    std::optional<std::array<double, 4>> getTileData() override { return std::array<double, 4>{109, 291, 123, 214}; }
    // Half of this bounds the coverage test: a local x of 94604 is covered, 94605 is not.
    std::int32_t getWidth() const override { return 189210; }
    std::int32_t getHeight() const override { return 4; }
    std::int32_t getDepth() const override { return 189210; }
    // Each of the 127 cells across is about 1490 units wide.
    std::int32_t getSegmentsW() const override { return 127; }
    std::int32_t getSegmentsH() const override { return 127; }

private:
    wk::Texture* texture(const char* id) const;
};
