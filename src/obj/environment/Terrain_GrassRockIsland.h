/*
 * Describes a terrain smaller in area and taller than the base plane, through parameters that the
 * base birth reads.
 */
#pragma once

#include "obj/environment/GameTerrain.h"

// The island of rock, grass, sand and soil.
class Terrain_GrassRockIsland : public GameTerrain {
public:
    Terrain_GrassRockIsland(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});

    const wk::Image* getHeightMapData() override;
    wk::Texture* getBaseTexture() override;
    std::vector<wk::Texture*> getSplatTextures() override;
    wk::Texture* getBlendingTexture() override;
    std::optional<std::array<double, 4>> getTileData() override { return std::array<double, 4>{27, 93, 11, 31}; }
    // The coverage test reads this too, so local x must lie strictly between -12000 and 12000.
    std::int32_t getWidth() const override { return 24000; }
    std::int32_t getHeight() const override { return 1600; }
    std::int32_t getDepth() const override { return 24000; }
    // With 127 segments over 24000 units, a cell is about 189 wide.
    std::int32_t getSegmentsW() const override { return 127; }
    std::int32_t getSegmentsH() const override { return 127; }

private:
    wk::Texture* texture(const char* id) const;
};
