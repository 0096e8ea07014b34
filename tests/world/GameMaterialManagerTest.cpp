/*
 * Checks what the material manager puts into the materials it makes: sample textures, blend flags
 * and the set of lights, and which calls return a cached object. Each test starts with a fresh
 * running world that has no scene light, and adds one where lighting matters. That order counts,
 * because a material keeps the light picker it was made with, and pickers are null until a scene
 * light is registered. The last tests cover the material counter and the values of the scene light
 * itself.
 */
#include "tests/world/WorldTestSupport.h"

#include "materials/GameMaterial.h"
#include "materials/GameMaterialManager.h"
#include "obj/environment/GameSceneLight.h"
#include "platform/scene/Light.h"
#include "platform/scene/Texture.h"
#include "platform/image/Image.h"
#include "platform/scene/Scene.h"

#include <gtest/gtest.h>

namespace {

// The test framework builds a new fixture for each test, so no cached material or light passes
// from one test to the next.
struct Materials : ::testing::Test {
    RunningWorld w;
    // Looked up on each call, and dereferenced unchecked: it needs the current level that the
    // world's constructor steps the stage to reach.
    GameMaterialManager& mm() { return *w.level().gameMaterialManager(); }
    // The level's object manager owns the light; the returned pointer is for comparing and
    // reading.
    GameSceneLight* addLight() { return w.add<GameSceneLight>(GameSceneLight::UNIQUE_NAME, &w.level()); }
};

// The flags each name-rule getter must spell out of its name.
TEST_F(Materials, NameRuleGettersTakeTheFlagsTheirNamesSpell) {
    // Must come before the first getter call, or the materials would be cached without lights.
    GameSceneLight* light = addLight();
    struct Case {
        // A member pointer lets the loop call the same getter twice, once to build and once to
        // check the cache.
        GameMaterial* (GameMaterialManager::*getter)();
        const char* name;
        bool alpha, repeat, normal, bothSides, zeroDir;
    };
    const Case cases[] = {
        {&GameMaterialManager::getMat_Common_DifTex, "Common_DifTex", false, false, false, false, false},
        {&GameMaterialManager::getMat_Common_DifTexAlpha, "Common_DifTexAlpha", true, false, false, false, false},
        {&GameMaterialManager::getMat_Common_DifTex_DS_Repeat, "DS_Repeat", false, true, false, true, false},
        {&GameMaterialManager::getMat_Common_DifTexAlpha_Repeat_DS, "Alpha_Repeat_DS", true, true, false, true, false},
        {&GameMaterialManager::getMat_Common_DifTex_NormTex_Repeat, "NormTex_Repeat", false, true, true, false, false},
        {&GameMaterialManager::getMat_Common_DifTex_ZeroDirAlpha_DS, "ZeroDirAlpha_DS", true, false, false, true, true},
        {&GameMaterialManager::getMat_Common_DifTex_ZeroDir_Repeat, "ZeroDir_Repeat", false, true, false, false, true},
        {&GameMaterialManager::getMat_HumanPlayerAnimNormalAlpha, "AnimNormalAlpha", true, false, true, false, false},
        {&GameMaterialManager::getMat_HumanPlayerStuff_DS, "Stuff_DS", false, false, false, true, false},
        {&GameMaterialManager::getMat_HumanPlayerAnim, "Anim", false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameMaterial* m = (mm().*c.getter)();
        ASSERT_NE(m, nullptr);
        // Alpha changes three things together: the texture with an alpha channel, blending, and a
        // threshold of 0.5 in place of 0.
        EXPECT_EQ(m->texture, c.alpha ? GameMaterialManager::T_SAMPLE_ALPHA_TEXTURE() : GameMaterialManager::T_SAMPLE_TEXTURE());
        EXPECT_EQ(m->alphaBlending, c.alpha);
        EXPECT_EQ(m->alphaThreshold, c.alpha ? 0.5 : 0.0);
        EXPECT_EQ(m->repeat, c.repeat);
        // The normal map is the opaque sample even where the main texture is the alpha one, as for
        // AnimNormalAlpha.
        EXPECT_EQ(m->normalMap, c.normal ? GameMaterialManager::T_SAMPLE_TEXTURE() : nullptr);
        EXPECT_EQ(m->specularMap, nullptr);
        EXPECT_EQ(m->bothSides, c.bothSides);
        // Stops the test here, as the next line dereferences the picker.
        ASSERT_NE(m->lightPicker, nullptr);
        const auto& lights = m->lightPicker->lights();
        if (c.zeroDir) {
            // A zero-direction material is lit by light0 alone, which has ambient 1 and diffuse 0;
            // the others take light1 and light2. The vectors are compared in order, so swapped
            // lights fail too.
            EXPECT_EQ(lights, (std::vector<wk::DirectionalLight*>{light->light0()}));
        } else {
            EXPECT_EQ(lights, (std::vector<wk::DirectionalLight*>{light->light1(), light->light2()}));
        }
        EXPECT_FALSE(m->lightFallOff);
        EXPECT_TRUE(m->colorTransform.isIdentity());
        EXPECT_EQ((mm().*c.getter)(), m) << "cached";
    }
}

TEST_F(Materials, SameRecipeUnderTwoNamesGivesTwoMaterialsAndDefaultsAreUncached) {
    addLight();
    // The two names hold the same words in another order. The cache goes by getter and not by
    // recipe, so equal settings still give two objects.
    GameMaterial* a = mm().getMat_Common_DifTex_DS_Repeat();
    GameMaterial* b = mm().getMat_Common_DifTex_Repeat_DS();
    EXPECT_NE(a, b);
    EXPECT_EQ(a->repeat, b->repeat);
    EXPECT_EQ(a->bothSides, b->bothSides);

    // The create call makes a new material each time; with no arguments it has no texture, no
    // flags and the common lights.
    GameMaterial* d1 = mm().createSimpleGameMaterail();
    GameMaterial* d2 = mm().createSimpleGameMaterail();
    EXPECT_NE(d1, d2);
    EXPECT_EQ(d1->texture, nullptr);
    EXPECT_FALSE(d1->alphaBlending);
    EXPECT_FALSE(d1->repeat);
    EXPECT_FALSE(d1->bothSides);
    EXPECT_EQ(d1->lightPicker, mm().getCommonLightPicker());

    // Alpha without a texture still turns on blending and the 0.5 threshold.
    GameMaterial* alphaOnly = mm().createSimpleGameMaterail(false, true);
    EXPECT_TRUE(alphaOnly->alphaBlending);
    EXPECT_EQ(alphaOnly->alphaThreshold, 0.5);
    EXPECT_EQ(alphaOnly->texture, nullptr);

    // Alpha picks the main texture only: both maps stay with the opaque sample.
    GameMaterial* maps = mm().createSimpleGameMaterail(true, true, false, true, true);
    EXPECT_EQ(maps->texture, GameMaterialManager::T_SAMPLE_ALPHA_TEXTURE());
    EXPECT_EQ(maps->normalMap, GameMaterialManager::T_SAMPLE_TEXTURE());
    EXPECT_EQ(maps->specularMap, GameMaterialManager::T_SAMPLE_TEXTURE());

    // These modes give no lights even though a scene light is registered.
    for (int mode : {1, 3, 7}) EXPECT_EQ(mm().createSimpleGameMaterail(true, false, false, false, false, false, mode)->lightPicker, nullptr);
}

TEST_F(Materials, HandBuiltGetters) {
    addLight();
    // Unlit although the scene light exists, so the missing picker comes from the recipe.
    GameMaterial* label = mm().getMat_Label();
    EXPECT_EQ(label->texture, GameMaterialManager::BM_SAMPLE_ALPHA_TEXTURE());
    EXPECT_TRUE(label->alphaBlending);
    EXPECT_EQ(label->alphaThreshold, 0.5);
    EXPECT_TRUE(label->depthAlways);
    EXPECT_EQ(label->blendMode, wk::BlendMode::Layer);
    EXPECT_EQ(label->lightPicker, nullptr);

    GameMaterial* pictures = mm().getMat_Common_DifBmd_DS_ZeroDir();
    EXPECT_EQ(pictures->texture, GameMaterialManager::BM_SAMPLE_ALPHA_TEXTURE());
    EXPECT_TRUE(pictures->bothSides);
    // The template pictures made it at their birth, before this level had a scene light, and a
    // material keeps the picker it was made with.
    EXPECT_EQ(pictures->lightPicker, nullptr);
    // First asked for here, after the light was added, so unlike the pictures' material it gets a
    // picker.
    EXPECT_EQ(mm().getMat_Common_DifBmd_ZeroDir()->lightPicker, mm().getZeroDirLightPicker());

    GameMaterial* terrain = mm().getMat_Terrain();
    // The splat is optional, and the next line reads through it.
    ASSERT_TRUE(terrain->splat.has_value());
    EXPECT_EQ(terrain->splat->blend, GameMaterialManager::BM_SAMPLE_TEXTURE());
    EXPECT_TRUE(terrain->repeat);
    EXPECT_EQ(terrain->lightPicker, mm().getZeroDirLightPicker());

    EXPECT_EQ(mm().getMat_Atmosphere()->blendMode, wk::BlendMode::Add);
    EXPECT_TRUE(mm().getMat_ButtonCircle()->alphaPremultiplied);
    EXPECT_EQ(mm().getMat_Sun()->lightPicker, nullptr);
    // Each call makes a new material, unlike the getters above.
    EXPECT_NE(mm().createMat_PlayerSay(), mm().createMat_PlayerSay());
    EXPECT_EQ(GameMaterialManager::BM_SAMPLE_TEXTURE()->image()->width(), 8);
    EXPECT_FALSE(GameMaterialManager::BM_SAMPLE_TEXTURE()->hasAlpha());
    EXPECT_TRUE(GameMaterialManager::BM_SAMPLE_ALPHA_TEXTURE()->hasAlpha());
}

TEST_F(Materials, LowGraphicsLightsModeZeroAndTwoWithTheAmbientLight) {
    GameSceneLight* light = addLight();
    // Set before any picker is asked for, so that the common one has not been made yet.
    w.game.setLowGraphics(true);
    wk::LightSet* common = mm().getCommonLightPicker();
    // In low graphics the common getter hands out the zero-direction picker itself, so the same
    // pointer comes back and light0 is its only light.
    EXPECT_EQ(common, mm().getZeroDirLightPicker());
    EXPECT_EQ(common->lights(), (std::vector<wk::DirectionalLight*>{light->light0()}));
    EXPECT_EQ(mm().getMat_Common_DifTex()->lightPicker, mm().getMat_Sky()->lightPicker);
    // The common picker was never made: leaving low graphics makes it now.
    w.game.setLowGraphics(false);
    EXPECT_EQ(mm().getCommonLightPicker()->lights().size(), 2u);
}

TEST_F(Materials, WithoutSceneLightPickersAreNoneUntilItIsRegistered) {
    EXPECT_EQ(mm().getCommonLightPicker(), nullptr);
    EXPECT_EQ(mm().getZeroDirLightPicker(), nullptr);
    // This call caches a material whose picker is null.
    GameMaterial* early = mm().getMat_Common_DifTex();
    EXPECT_EQ(early->lightPicker, nullptr);
    addLight();
    // The null answer was not kept: the same getter finds the light once it is registered.
    EXPECT_NE(mm().getCommonLightPicker(), nullptr);
    EXPECT_EQ(mm().getMat_Common_DifTex()->lightPicker, nullptr) << "a cached material keeps its lights";
}

TEST_F(Materials, EachManagerHasItsOwnMaterials) {
    // Every level visit builds a new manager, so nothing is shared between visits.
    GameMaterialManager other(&w.level());
    EXPECT_NE(other.getMat_Sky(), mm().getMat_Sky());
    EXPECT_EQ(other.getMat_Sky(), other.getMat_Sky());
}

TEST(GameMaterialNumber, CountsUpFromZero) {
    // The counter is static and other tests in the process make materials, so it is set back
    // first. Each call returns the number and then steps it.
    GameMaterial::resetMaterailNumForTest();
    EXPECT_EQ(GameMaterial::materailNum(), 0);
    EXPECT_EQ(GameMaterial::materailNum(), 1);
    EXPECT_EQ(GameMaterial::materailNum(), 2);
}

TEST(GameSceneLightValues, ConstructorValues) {
    RunningWorld w;
    auto* l = w.add<GameSceneLight>("x", &w.level());
    struct Case {
        wk::DirectionalLight* light;
        glm::dvec3 dir;
        double ambient, diffuse;
    } cases[] = {{l->light0(), {0, -1, 1}, 1, 0}, {l->light1(), {-1, 0, 1}, 0.5, 0.5}, {l->light2(), {1, 0, -1}, 0.5, 0.1}};
    for (const Case& c : cases) {
        EXPECT_NEAR(glm::length(c.light->direction() - glm::normalize(c.dir)), 0.0, 1e-12);
        EXPECT_EQ(c.light->ambient, c.ambient);
        EXPECT_EQ(c.light->diffuse, c.diffuse);
        // Specular has no column of its own because it equals diffuse in all three lights.
        EXPECT_EQ(c.light->specular, c.diffuse);
        EXPECT_EQ(c.light->parent(), static_cast<wk::SceneNode*>(&w.level().scene()));
    }
}

}  // namespace
