/*
 * Creates each sky and terrain variant in a world of its own and compares its textures, sizes,
 * material and place in the acting list with one table row. For each row the files are loaded by
 * preload() first, then the row's factory makes the object, and asset() looks up the same ids to
 * get the expected pointers. The factories return the base type, so one loop can check different
 * classes.
 */
#include "tests/gameobject/CatalogueWorld.h"

#include "animators/GameUVAnimator.h"
#include "materials/GameMaterial.h"
#include "materials/GameMaterialManager.h"
#include "obj/environment/Sky_LandscapeCloudy2.h"
#include "obj/environment/Sky_LandscapeCloudy3.h"
#include "obj/environment/Sky_SunDayBlue.h"
#include "obj/environment/Terrain_Grass.h"
#include "obj/environment/Terrain_GrassRockIsland.h"
#include "obj/environment/Terrain_GrassSandSoilRock.h"
#include "obj/environment/Terrain_GrassSandSoilRock2.h"
#include "obj/environment/Terrain_Moon.h"
#include "platform/scene/TerrainMesh.h"
#include "platform/scene/Texture.h"
#include "support/asset/EngineAsset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace catalogue;

namespace {

// Gives null both for an unknown id and for an asset without a texture. The tests therefore assert
// that a texture exists before comparing, or two nulls would pass as equal.
wk::Texture* asset(CatalogueWorld& w, const std::string& id) {
    const EngineAsset* a = w.store().getAsset(id);
    return a ? a->texture() : nullptr;
}

// The memory store has no asset service, so the variants skip their requests; the test loads
// the row's files itself before the birth.
void preload(CatalogueWorld& w, const std::vector<std::string>& ids) {
    for (const std::string& id : ids) {
        // Picks the file extension from the id: t_groundblend3 and t_island become .png,
        // t_groundrock1 becomes .atf, and g_sky alone becomes .awd. A new blend or height map
        // whose id lacks "blend" has to be added here.
        const bool image = id.find("blend") != std::string::npos || id == "t_island" || id == "t_moonterrain";
        w.store().requested.push_back(id + (id == "g_sky" ? ".awd" : image ? ".png" : ".atf"));
    }
    EXPECT_EQ(w.loadRequested(), "");
}

// Compares by pointer, so it finds this very object and not one with the same name.
bool acting(CatalogueWorld& w, GameObject* o) {
    const auto& v = w.level().gameObjectManager()->getActingGameObject_v();
    return std::find(v.begin(), v.end(), o) != v.end();
}

// A period of 0 stands for a sky that does not turn; scale is expected on both the x and y axes of
// the mesh.
struct SkyRow {
    const char* name;
    std::function<Sky*(CatalogueWorld&)> make;
    const char* texture;
    double period;
    double scale;
};

// A terrain without splats has an empty list, a null blend and no tiles, as in the Terrain_Moon
// row.
struct TerrainRow {
    const char* name;
    std::function<GameTerrain*(CatalogueWorld&)> make;
    const char* base;
    std::vector<const char*> splats;
    const char* blend;
    const char* heightMap;
    std::optional<std::array<double, 4>> tiles;
    int width, height, depth;
};

// Every object gets the name "v", which cannot clash because each row has its own world.
template <class T>
std::function<T*(CatalogueWorld&)> maker() {
    return [](CatalogueWorld& w) { return w.add<T>(std::string("v")); };
}

}  // namespace

TEST(VariantTest, SkiesMatchTheirTable) {
    const SkyRow rows[] = {
        {"Sky_LandscapeCloudy2", [](CatalogueWorld& w) -> Sky* { return w.add<Sky_LandscapeCloudy2>(std::string("Sky")); },
         "t_landscapecloudy2", 0, 0.125},
        {"Sky_LandscapeCloudy3", [](CatalogueWorld& w) -> Sky* { return w.add<Sky_LandscapeCloudy3>(std::string("Sky")); },
         "t_landscapecloudy3", 1800000, 0.125},
        {"Sky_SunDayBlue", [](CatalogueWorld& w) -> Sky* { return w.add<Sky_SunDayBlue>(std::string("Sky")); },
         "t_skysundayblue", 0, 0.25},
    };
    for (const SkyRow& r : rows) {
        SCOPED_TRACE(r.name);
        // A fresh world for each row keeps assets loaded for an earlier row from hiding a wrong id
        // in this one.
        CatalogueWorld w;
        preload(w, {"g_sky", r.texture});
        Sky* sky = r.make(w);
        EXPECT_EQ(w.message(), "");
        ASSERT_NE(asset(w, r.texture), nullptr);
        EXPECT_EQ(sky->getTexture(), asset(w, r.texture));
        EXPECT_EQ(sky->getRotateDuring(), r.period);
        ASSERT_NE(sky->skyMesh(), nullptr);
        EXPECT_DOUBLE_EQ(sky->skyMesh()->scale().x, r.scale);
        EXPECT_DOUBLE_EQ(sky->skyMesh()->scale().y, r.scale);
        EXPECT_EQ(sky->skyMesh()->material(), w.level().gameMaterialManager()->getMat_Sky());
        // Only a turning sky needs the animator and a place in the acting list. Of the three rows
        // that is Sky_LandscapeCloudy3, with its period of 1800000.
        EXPECT_EQ(sky->uvAnimator() != nullptr, r.period != 0);
        EXPECT_EQ(acting(w, sky), r.period != 0);
    }
}

TEST(VariantTest, TerrainsMatchTheirTable) {
    using Tiles = std::array<double, 4>;
    const TerrainRow rows[] = {
        {"Terrain_Grass", maker<Terrain_Grass>(), "t_groundgrass4", {"t_groundgrass2", "t_groundgrass5", "t_groundgrass1"},
         "t_groundblend3", "t_groundblend3", Tiles{113, 299, 201, 107}, 204800, 4, 204800},
        {"Terrain_GrassRockIsland", maker<Terrain_GrassRockIsland>(), "t_groundrock2",
         {"t_groundgrass2", "t_groundsand1", "t_groundsoil1"}, "t_groundblend2", "t_island", Tiles{27, 93, 11, 31}, 24000,
         1600, 24000},
        {"Terrain_GrassSandSoilRock", maker<Terrain_GrassSandSoilRock>(), "t_groundrock1",
         {"t_groundgrass1", "t_groundsand2", "t_groundsoil3"}, "t_groundblend1", "t_groundblend1",
         Tiles{129, 279, 143, 254}, 524288, 256, 524288},
        {"Terrain_GrassSandSoilRock2", maker<Terrain_GrassSandSoilRock2>(), "t_groundrock1",
         {"t_groundgrass1", "t_groundsand1", "t_groundsoil2"}, "t_groundblend1", "t_groundblend1",
         Tiles{109, 291, 123, 214}, 189210, 4, 189210},
        {"Terrain_Moon", maker<Terrain_Moon>(), "t_moonterrain", {}, nullptr, "t_moonterrain", std::nullopt, 480000, 256,
         480000},
    };
    for (const TerrainRow& r : rows) {
        SCOPED_TRACE(r.name);
        CatalogueWorld w;
        // The same id can appear twice: Terrain_Moon uses t_moonterrain as both base and height
        // map, and Terrain_Grass uses t_groundblend3 as both blend and height map. Loading has to
        // accept such repeats.
        std::vector<std::string> ids{r.base, r.heightMap};
        for (const char* s : r.splats) ids.push_back(s);
        if (r.blend) ids.push_back(r.blend);
        preload(w, ids);
        GameTerrain* t = r.make(w);
        EXPECT_EQ(w.message(), "");
        ASSERT_NE(asset(w, r.base), nullptr);
        EXPECT_EQ(t->getBaseTexture(), asset(w, r.base));
        std::vector<wk::Texture*> splats;
        for (const char* s : r.splats) splats.push_back(asset(w, s));
        // Compares the order as well as the content, so swapped splat textures fail.
        EXPECT_EQ(t->getSplatTextures(), splats);
        EXPECT_EQ(t->getBlendingTexture(), r.blend ? asset(w, r.blend) : nullptr);
        // The height map is used through its image, so a texture alone is not enough; this also
        // keeps the next comparison from passing on two nulls.
        ASSERT_NE(asset(w, r.heightMap)->image(), nullptr);
        EXPECT_EQ(t->getHeightMapData(), asset(w, r.heightMap)->image());
        EXPECT_EQ(t->getTileData(), r.tiles);
        EXPECT_EQ(t->getWidth(), r.width);
        EXPECT_EQ(t->getHeight(), r.height);
        EXPECT_EQ(t->getDepth(), r.depth);
        // From here to the elevation range the values are the same for all five terrains, so they
        // are not in the table.
        EXPECT_EQ(t->getSegmentsW(), 127);
        EXPECT_EQ(t->getSegmentsH(), 127);
        EXPECT_FALSE(t->isSmoothMap());
        EXPECT_EQ(t->getMinElevation(), 0);
        EXPECT_EQ(t->getMaxElevation(), 16777215);
        GameMaterialManager* m = w.level().gameMaterialManager();
        ASSERT_NE(t->terrain(), nullptr);
        // The splat list decides the material: Terrain_Moon has none and gets the simple one, the
        // other four get the full terrain material.
        EXPECT_EQ(t->terrain()->material(), r.splats.empty() ? m->getMat_SimpleTerrain() : m->getMat_Terrain());
        EXPECT_FALSE(acting(w, t));
    }
}
