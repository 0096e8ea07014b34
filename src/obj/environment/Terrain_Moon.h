/*
 * Sets the size and picture of a large terrain without splat layers.
 */
#pragma once

#include "obj/environment/GameTerrain.h"

// The moon surface; its one picture is also its height map.
class Terrain_Moon : public GameTerrain {
public:
    Terrain_Moon(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});

    const wk::Image* getHeightMapData() override;
    wk::Texture* getBaseTexture() override;
    // Also bounds the coverage test, at local x -240000 and 240000.
    std::int32_t getWidth() const override { return 480000; }
    std::int32_t getHeight() const override { return 256; }
    std::int32_t getDepth() const override { return 480000; }
    // 480000 / 127 makes a cell about 3780 units wide.
    std::int32_t getSegmentsW() const override { return 127; }
    std::int32_t getSegmentsH() const override { return 127; }

private:
    wk::Texture* texture(const char* id) const;
};
