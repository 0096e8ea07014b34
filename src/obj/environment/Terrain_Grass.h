/*
 * Sets the pictures, tiling and size of one wide, low terrain, which the base birth reads to build
 * the mesh.
 */
#pragma once

#include "obj/environment/GameTerrain.h"

// The grass of the childhood level.
class Terrain_Grass : public GameTerrain {
public:
    Terrain_Grass(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});

    const wk::Image* getHeightMapData() override;
    wk::Texture* getBaseTexture() override;
    std::vector<wk::Texture*> getSplatTextures() override;
    wk::Texture* getBlendingTexture() override;
    std::optional<std::array<double, 4>> getTileData() override { return std::array<double, 4>{113, 299, 201, 107}; }
    // Both the mesh and the coverage test use this, so local x runs between -102400 and 102400.
    std::int32_t getWidth() const override { return 204800; }
    std::int32_t getHeight() const override { return 4; }
    std::int32_t getDepth() const override { return 204800; }
    // 204800 / 127 gives cells about 1613 units wide.
    std::int32_t getSegmentsW() const override { return 127; }
    std::int32_t getSegmentsH() const override { return 127; }

private:
    wk::Texture* texture(const char* id) const;
};
