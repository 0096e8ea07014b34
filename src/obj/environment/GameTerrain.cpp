/*
 * Builds a terrain mesh from the answers of virtual parameter operations and reads ground heights
 * back from it. Birth must run before this terrain can cover a point, since the mesh is made
 * there. A height query tries this terrain first, then the ones named in its link list, and NaN
 * means that none covers the point.
 */
#include "obj/environment/GameTerrain.h"

#include "game/GameLevel.h"
#include "materials/GameMaterial.h"
#include "materials/GameMaterialManager.h"
#include "obj/system/GameObjectManager.h"
#include "platform/image/Image.h"
#include "platform/scene/MaterialSetting.h"
#include "platform/scene/TerrainMesh.h"

#include <cmath>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

GameTerrain::GameTerrain(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : GameObject(std::move(uniqueName), gameLevel, std::move(nickName)) {}

GameTerrain::~GameTerrain() = default;

wk::Entity* GameTerrain::getMainEntity() { return terrain_.get(); }

const wk::Image* GameTerrain::getHeightMapData() {
    // One map for every terrain that keeps the base answer.
    static const wk::Image white(1, 1, false, 0xFFFFFFFFu);
    return &white;
}

void GameTerrain::actOnBirth() {
    GameObject::actOnBirth();
    // The mesh receives only a raw pointer to the setting, so the setting is made first; declared
    // before terrain_, it is also destroyed after it.
    setting_ = std::make_unique<wk::MaterialSetting>();
    setting_->texture = getBaseTexture();
    const std::vector<wk::Texture*> splats = getSplatTextures();
    if (!splats.empty()) {
        wk::TerrainSplat splat;
        splat.base = getBaseTexture();
        // The shorter of the two lists sets the count, so surplus splat textures are dropped and
        // unused layers keep their defaults.
        for (std::size_t i = 0; i < splat.layers.size() && i < splats.size(); ++i) splat.layers[i] = splats[i];
        splat.blend = getBlendingTexture();
        if (auto tiles = getTileData()) splat.tiling = *tiles;
        setting_->splat = splat;
    }
    GameMaterialManager* materials = gameLevel_->gameMaterialManager();
    GameMaterial* material = splats.empty() ? materials->getMat_SimpleTerrain() : materials->getMat_Terrain();

    const wk::Image* map = getHeightMapData();
    static const wk::Image flat(1, 1, false, 0xFF000000u);
    // A null map, or one with a zero side, is replaced by one black pixel, so the mesh always has
    // a height map to read.
    const wk::Image& heightMap = map && map->width() > 0 && map->height() > 0 ? *map : flat;
    terrain_ = std::make_unique<wk::TerrainMesh>(
        material, wk::TerrainMesh::heightMapOf(heightMap), setting_.get(), getWidth(), getHeight(), getDepth(),
        getSegmentsW(), getSegmentsH(), static_cast<std::uint32_t>(getMaxElevation()),
        static_cast<std::uint32_t>(getMinElevation()), isSmoothMap(), this);
    terrain_->fitBounds(wk::BoundingVolume::Kind::Box);
    terrain_->setMaterial(material);
    terrain_->setPickPrecision(wk::PickPrecision::NearestTriangle);
    addToScene(*terrain_);
}

bool GameTerrain::covers(double x, double z, double& height) const {
    if (!terrain_) return false;
    const glm::dvec4 local = terrain_->inverseSceneTransform() * glm::dvec4(x, 0.0, z, 1.0);
    // The bounds are strict: at width 1024 a local x of 511.9 is inside and 512 is not. The
    // negated test also turns away NaN coordinates, since comparing them gives false.
    if (!(std::abs(local.x) < getWidth() / 2.0 && std::abs(local.z) < getDepth() / 2.0)) return false;
    height = getHeightInScope(local.x, local.z);
    return true;
}

double GameTerrain::getHeightInScope(double localX, double localZ) const {
    const double h = terrain_->heightAt(localX, localZ);
    if (std::isnan(h)) return kNaN;
    // The local height goes through the scene transform: on an unscaled, unrotated terrain raised
    // to y 50, a local 3 becomes 53.
    const glm::dvec4 world = terrain_->sceneTransform() * glm::dvec4(localX, h, localZ, 1.0);
    return world.y;
}

double GameTerrain::getHeightAt(double x, double z) const {
    double h = kNaN;
    // The footprint alone decides, so a NaN height inside it is returned without asking the linked
    // terrains.
    if (covers(x, z, h)) return h;
    if (linkedTerrainName_v_.empty() || !gameLevel_ || !gameLevel_->gameObjectManager()) return kNaN;
    for (const std::string& name : linkedTerrainName_v_) {
        // A name with no terrain registered under it counts as none.
        const auto* linked = dynamic_cast<const GameTerrain*>(gameLevel_->gameObjectManager()->findByName(name));
        // Calling covers instead of getHeightAt follows links one level deep, so two terrains that
        // name each other cannot recurse. The first covering name in the list wins.
        if (linked && linked != this && linked->covers(x, z, h)) return h;
    }
    return kNaN;
}
