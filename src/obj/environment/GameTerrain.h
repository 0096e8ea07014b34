#pragma once

#include "obj/base/GameObject.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wk {
class Image;
class TerrainMesh;
class Texture;
struct MaterialSetting;
}  // namespace wk

// The height-map ground of a level, which also answers the ground height at a world point,
// from itself or from a linked terrain. Variants override the parameter operations; the base
// answers make a flat 1024 x 1024 plane of one segment.
class GameTerrain : public GameObject {
public:
    static constexpr const char* UNIQUE_NAME = "gameterrain";

    GameTerrain(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});
    ~GameTerrain() override;

    void actOnBirth() override;
    wk::Entity* getMainEntity() override;

    // World height of the ground at world (x, z); NaN where no terrain covers the point.
    double getHeightAt(double x, double z) const;

    wk::TerrainMesh* terrain() const { return terrain_.get(); }
    std::vector<std::string>& linkedTerrainName_v() { return linkedTerrainName_v_; }

    virtual const wk::Image* getHeightMapData();
    // Empty: no splat layers.
    virtual std::vector<wk::Texture*> getSplatTextures() { return {}; }
    virtual wk::Texture* getBlendingTexture() { return nullptr; }
    virtual std::optional<std::array<double, 4>> getTileData() { return std::nullopt; }
    virtual wk::Texture* getBaseTexture() { return nullptr; }
    virtual std::int32_t getWidth() const { return 1024; }
    virtual std::int32_t getHeight() const { return 1; }
    virtual std::int32_t getDepth() const { return 1024; }
    virtual bool isSmoothMap() const { return false; }
    virtual std::int32_t getSegmentsW() const { return 1; }
    virtual std::int32_t getSegmentsH() const { return 1; }
    virtual std::int32_t getMinElevation() const { return 0; }
    virtual std::int32_t getMaxElevation() const { return 16777215; }

protected:
    // Whether this terrain covers world (x, z), strictly inside its width and depth; if so,
    // height is its answer there (NaN where the engine has none).
    bool covers(double x, double z, double& height) const;
    // World height of the ground over a local point of this terrain.
    double getHeightInScope(double localX, double localZ) const;

private:
    std::unique_ptr<wk::MaterialSetting> setting_;
    std::unique_ptr<wk::TerrainMesh> terrain_;
    std::vector<std::string> linkedTerrainName_v_;
};
