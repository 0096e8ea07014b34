/*
 * Builds a level's materials on demand and hands out plain pointers to them. The getters go
 * through cached, which returns the material stored under a name or runs its recipe once. Every
 * new material comes from make and is owned by made_, while cache_ only points into it. Lit
 * recipes read a light picker once, while they run, so the level's scene light has to be
 * registered before the first request for such a material if the recipe is to find it. User custom
 * materials take a separate path, straight to the custom material manager.
 */
#include "materials/GameMaterialManager.h"

#include "game/GameLevel.h"
#include "game/MainGame.h"
#include "materials/CustomMaterialManager.h"
#include "materials/GameMaterial.h"
#include "materials/LevelCustomMaterialHost.h"
#include "utils/QORUtils.h"
#include "obj/environment/IGameSceneLight.h"
#include "obj/system/GameObjectManager.h"
#include "obj/base/GameObject.h"
#include "platform/scene/Light.h"
#include "platform/scene/Texture.h"

#include <cstring>

namespace {

constexpr const char* SCENE_LIGHT_NAME = "gamescenelight";

// A case-sensitive substring test that matches anywhere in the name. A new name for byNameRule
// must therefore not contain "DS", "Alpha" or another flag word by accident.
bool has(const char* name, const char* part) { return std::strstr(name, part) != nullptr; }

}  // namespace

// The host is declared before the custom material manager in the class, so it exists when its raw
// pointer is passed on and is destroyed after the manager that was given it. Keep that member
// order.
GameMaterialManager::GameMaterialManager(GameLevel* gameLevel)
    : gameLevel_(gameLevel),
      customMaterialHost_(std::make_unique<LevelCustomMaterialHost>(gameLevel)),
      customMaterialManager_(std::make_unique<CustomMaterialManager>(customMaterialHost_.get(), QORUtils::getEraseSize())) {}

// Defined here because the header only forward-declares the types held by the unique_ptr members,
// and deleting them needs the complete types.
GameMaterialManager::~GameMaterialManager() = default;

wk::Texture* GameMaterialManager::BM_SAMPLE_TEXTURE() {
    // The static is built on the first call and keeps ownership until the program ends, so
    // materials of any level can hold the plain pointer. The other three placeholders work the
    // same way.
    static const std::unique_ptr<wk::Texture> t = wk::Texture::whiteSample(false);
    return t.get();
}

wk::Texture* GameMaterialManager::BM_SAMPLE_ALPHA_TEXTURE() {
    static const std::unique_ptr<wk::Texture> t = wk::Texture::whiteSample(true);
    return t.get();
}

wk::Texture* GameMaterialManager::T_SAMPLE_TEXTURE() {
    static const std::unique_ptr<wk::Texture> t = wk::Texture::placeholder("t_sample_atf", false);
    return t.get();
}

wk::Texture* GameMaterialManager::T_SAMPLE_ALPHA_TEXTURE() {
    static const std::unique_ptr<wk::Texture> t = wk::Texture::placeholder("t_sample_alpha_atf", true);
    return t.get();
}

// The result is null without a level or object manager, when nothing has the name, and also when
// the object found is not an IGameSceneLight. Both picker getters rely on this single null answer.
IGameSceneLight* GameMaterialManager::findSceneLight() const {
    if (!gameLevel_ || !gameLevel_->gameObjectManager()) return nullptr;
    return dynamic_cast<IGameSceneLight*>(gameLevel_->gameObjectManager()->findByName(SCENE_LIGHT_NAME));
}

wk::LightSet* GameMaterialManager::getCommonLightPicker() {
    // This is tested on every call, ahead of the stored picker, so a change of the graphics
    // setting affects the next request. Materials already built keep the picker they were given.
    // With low graphics on, a mode 0 material is lit by light0 instead of light1 and light2.
    if (gameLevel_ && gameLevel_->game() && gameLevel_->game()->bLowGraphics()) return getZeroDirLightPicker();
    if (!commonLightPicker_) {
        IGameSceneLight* light = findSceneLight();
        if (!light) return nullptr;  // asked again once the scene light is registered
        commonLightPicker_ = std::make_unique<wk::LightSet>(
            std::vector<wk::DirectionalLight*>{light->light1(), light->light2()});
    }
    return commonLightPicker_.get();
}

wk::LightSet* GameMaterialManager::getZeroDirLightPicker() {
    if (!zeroDirLightPicker_) {
        IGameSceneLight* light = findSceneLight();
        if (!light) return nullptr;
        // Once built, the set is returned without another search, so a scene light registered
        // later under the same name is not taken up.
        zeroDirLightPicker_ = std::make_unique<wk::LightSet>(std::vector<wk::DirectionalLight*>{light->light0()});
    }
    return zeroDirLightPicker_.get();
}

GameMaterial* GameMaterialManager::make() {
    // Growing the vector moves the unique_ptrs but not the materials they own, so pointers handed
    // out earlier stay valid.
    made_.push_back(std::make_unique<GameMaterial>());
    return made_.back().get();
}

// Makes a new material on every call and gives it no name; caching and naming are left to cached.
// Settings without a parameter here, such as blendMode and depthAlways, keep their defaults unless
// the caller changes them on the result, as getMat_Atmosphere does.
GameMaterial* GameMaterialManager::createSimpleGameMaterail(bool bDifTex, bool bAlpha, bool bRepeat, bool bNormTex,
                                                            bool bSpecTex, bool bBothSides, int lightMode,
                                                            bool bColorTransform, bool bAlphaPremultiplied) {
    GameMaterial* m = make();
    // A picker can be null in modes 0 and 2 as well, when the scene light is not found. Mode 3,
    // passed for Sun and ButtonCircle, takes the default branch.
    switch (lightMode) {
        case 0: m->lightPicker = getCommonLightPicker(); break;
        case 2: m->lightPicker = getZeroDirLightPicker(); break;
        default: m->lightPicker = nullptr; break;
    }
    // bAlpha selects the placeholder only when a diffuse texture is wanted. The blending settings
    // below follow bAlpha alone, so they also apply to a material without a texture.
    if (bDifTex) m->texture = bAlpha ? T_SAMPLE_ALPHA_TEXTURE() : T_SAMPLE_TEXTURE();
    if (bAlpha) {
        m->alphaBlending = true;
        m->alphaThreshold = 0.5;
    }
    m->alphaPremultiplied = bAlphaPremultiplied;
    m->repeat = bRepeat;
    m->bothSides = bBothSides;
    if (bNormTex) m->normalMap = T_SAMPLE_TEXTURE();
    if (bSpecTex) m->specularMap = T_SAMPLE_TEXTURE();
    if (bColorTransform) m->colorTransform = wk::ColorTransform{};
    return m;
}

template <class Fn>
GameMaterial* GameMaterialManager::cached(const char* name, Fn&& recipe) {
    // The name is the whole key: two getters passing the same name would share one material, and
    // the second recipe would never run.
    auto it = cache_.find(name);
    if (it != cache_.end()) return it->second;
    GameMaterial* m = recipe();
    // Set after the recipe, so that recipes need not name their material and the name agrees with
    // the cache key.
    m->name = name;
    cache_.emplace(name, m);
    return m;
}

// Reads the flags out of the name. "Common_DifTex_ZeroDirAlpha_DS" contains "Alpha", "DS" and
// "ZeroDir", giving an alpha-blended, two-sided material in light mode 2 that neither repeats nor
// has a normal map. The diffuse texture is always on, the specular map always off, and a name
// without "ZeroDir" gets mode 0.
GameMaterial* GameMaterialManager::byNameRule(const char* name) {
    return cached(name, [this, name] {
        return createSimpleGameMaterail(true, has(name, "Alpha"), has(name, "Repeat"),
                                        has(name, "NormTex") || has(name, "Normal"), false, has(name, "DS"),
                                        has(name, "ZeroDir") ? 2 : 0);
    });
}

// clang-format off
GameMaterial* GameMaterialManager::getMat_Common_DifTex() { return byNameRule("Common_DifTex"); }
GameMaterial* GameMaterialManager::getMat_Common_DifTexAlpha() { return byNameRule("Common_DifTexAlpha"); }
GameMaterial* GameMaterialManager::getMat_Common_DifTex_DS() { return byNameRule("Common_DifTex_DS"); }
GameMaterial* GameMaterialManager::getMat_Common_DifTex_DS_Repeat() { return byNameRule("Common_DifTex_DS_Repeat"); }
GameMaterial* GameMaterialManager::getMat_Common_DifTexAlpha_DS() { return byNameRule("Common_DifTexAlpha_DS"); }
GameMaterial* GameMaterialManager::getMat_Common_DifTex_Repeat() { return byNameRule("Common_DifTex_Repeat"); }
// The order of the words does not matter to the rule, so this has the same settings as
// Common_DifTex_DS_Repeat. The names differ, though, so they are two separate materials in the
// cache.
GameMaterial* GameMaterialManager::getMat_Common_DifTex_Repeat_DS() { return byNameRule("Common_DifTex_Repeat_DS"); }
GameMaterial* GameMaterialManager::getMat_Common_DifTexAlpha_Repeat() { return byNameRule("Common_DifTexAlpha_Repeat"); }
GameMaterial* GameMaterialManager::getMat_Common_DifTex_NormTex() { return byNameRule("Common_DifTex_NormTex"); }
GameMaterial* GameMaterialManager::getMat_Common_DifTex_NormTex_Repeat() { return byNameRule("Common_DifTex_NormTex_Repeat"); }
GameMaterial* GameMaterialManager::getMat_Common_DifTexAlpha_Repeat_DS() { return byNameRule("Common_DifTexAlpha_Repeat_DS"); }
GameMaterial* GameMaterialManager::getMat_Common_DifTex_ZeroDir_DS() { return byNameRule("Common_DifTex_ZeroDir_DS"); }
GameMaterial* GameMaterialManager::getMat_Common_DifTex_ZeroDirAlpha() { return byNameRule("Common_DifTex_ZeroDirAlpha"); }
GameMaterial* GameMaterialManager::getMat_Common_DifTex_ZeroDirAlpha_DS() { return byNameRule("Common_DifTex_ZeroDirAlpha_DS"); }
GameMaterial* GameMaterialManager::getMat_Common_DifTex_ZeroDirAlpha_Repeat() { return byNameRule("Common_DifTex_ZeroDirAlpha_Repeat"); }
GameMaterial* GameMaterialManager::getMat_Common_DifTex_ZeroDir_Repeat() { return byNameRule("Common_DifTex_ZeroDir_Repeat"); }
GameMaterial* GameMaterialManager::getMat_HumanPlayerAnim() { return byNameRule("HumanPlayerAnim"); }
// "Normal" turns the normal map on just as "NormTex" does in the Common names.
GameMaterial* GameMaterialManager::getMat_HumanPlayerAnimNormal() { return byNameRule("HumanPlayerAnimNormal"); }
GameMaterial* GameMaterialManager::getMat_HumanPlayerAnimRepeat() { return byNameRule("HumanPlayerAnimRepeat"); }
GameMaterial* GameMaterialManager::getMat_HumanPlayerAnimNormalRepeat() { return byNameRule("HumanPlayerAnimNormalRepeat"); }
GameMaterial* GameMaterialManager::getMat_HumanPlayerAnimAlpha() { return byNameRule("HumanPlayerAnimAlpha"); }
GameMaterial* GameMaterialManager::getMat_HumanPlayerAnimNormalAlpha() { return byNameRule("HumanPlayerAnimNormalAlpha"); }
GameMaterial* GameMaterialManager::getMat_HumanPlayerStuff() { return byNameRule("HumanPlayerStuff"); }
GameMaterial* GameMaterialManager::getMat_HumanPlayerStuff_DS() { return byNameRule("HumanPlayerStuff_DS"); }
GameMaterial* GameMaterialManager::getMat_HumanPlayerStuffNormal() { return byNameRule("HumanPlayerStuffNormal"); }
GameMaterial* GameMaterialManager::getMat_HumanPlayerStuffAlpha() { return byNameRule("HumanPlayerStuffAlpha"); }
GameMaterial* GameMaterialManager::getMat_HumanPlayerStuffNormalAlpha() { return byNameRule("HumanPlayerStuffNormalAlpha"); }

// All defaults: no texture, the common picker and an identity colour transform.
GameMaterial* GameMaterialManager::getMat_Common() { return cached("Common", [this] { return createSimpleGameMaterail(); }); }
GameMaterial* GameMaterialManager::getMat_Cloud() { return cached("Cloud", [this] { return createSimpleGameMaterail(true, false, true); }); }
// The names from here on spell no flags, so their recipes pass the arguments directly.
GameMaterial* GameMaterialManager::getMat_Atmosphere() {
    return cached("Atmosphere", [this] {
        GameMaterial* m = createSimpleGameMaterail(true, true, true, false, false, false, 2);
        // createSimpleGameMaterail has no parameter for the blend mode, so it is set on the
        // finished material before cached stores it.
        m->blendMode = wk::BlendMode::Add;
        return m;
    });
}
GameMaterial* GameMaterialManager::getMat_Sun() { return cached("Sun", [this] { return createSimpleGameMaterail(true, true, false, false, false, false, 3); }); }
GameMaterial* GameMaterialManager::getMat_Sky() { return cached("Sky", [this] { return createSimpleGameMaterail(true, false, false, false, false, false, 2); }); }
GameMaterial* GameMaterialManager::getMat_Earth() { return cached("Earth", [this] { return createSimpleGameMaterail(true); }); }
// Same arguments as Sky, but cached under its own name, so changing one material leaves the other
// alone.
GameMaterial* GameMaterialManager::getMat_Moon() { return cached("Moon", [this] { return createSimpleGameMaterail(true, false, false, false, false, false, 2); }); }
GameMaterial* GameMaterialManager::getMat_SimpleTerrain() { return cached("SimpleTerrain", [this] { return createSimpleGameMaterail(true, false, true, false, false, false, 2); }); }
GameMaterial* GameMaterialManager::getMat_Button() { return cached("Button", [this] { return createSimpleGameMaterail(true, false, false, false, false, false, 0); }); }
// The one recipe that asks for premultiplied alpha. It is also two-sided, and unlit through mode
// 3.
GameMaterial* GameMaterialManager::getMat_ButtonCircle() {
    return cached("ButtonCircle", [this] { return createSimpleGameMaterail(true, true, false, false, false, true, 3, true, true); });
}
// clang-format on

namespace {

// A hand-built bitmap material: blend mode normal, identity colour transform.
void bitmapMaterial(GameMaterial* m, wk::Texture* texture, bool alpha, bool bothSides, bool repeat,
                    wk::LightSet* lights) {
    // alphaThreshold is not touched, so it keeps its default even when alpha is true, whereas
    // createSimpleGameMaterail sets 0.5 for its alpha materials.
    m->texture = texture;
    m->alphaBlending = alpha;
    m->bothSides = bothSides;
    m->repeat = repeat;
    m->colorTransform = wk::ColorTransform{};
    m->blendMode = wk::BlendMode::Normal;
    m->lightPicker = lights;
}

}  // namespace

// This cannot go through byNameRule: "NoAlpha" contains "Alpha", so the rule would switch blending
// on. The rule would also pick a T_SAMPLE texture instead of the bitmap placeholder.
GameMaterial* GameMaterialManager::getMat_Common_DifBmdNoAlpha_Repeat() {
    return cached("Common_DifBmdNoAlpha_Repeat", [this] {
        GameMaterial* m = make();
        bitmapMaterial(m, BM_SAMPLE_TEXTURE(), false, false, true, getCommonLightPicker());
        return m;
    });
}

// Alpha-blended although the name does not say so. In this group "NoAlpha" marks the opaque
// materials, and a name without it means blending.
GameMaterial* GameMaterialManager::getMat_Common_DifBmd() {
    return cached("Common_DifBmd", [this] {
        GameMaterial* m = make();
        bitmapMaterial(m, BM_SAMPLE_ALPHA_TEXTURE(), true, false, false, getCommonLightPicker());
        return m;
    });
}

GameMaterial* GameMaterialManager::getMat_Common_DifBmdNoAlpha_DS_ZeroDir() {
    return cached("Common_DifBmdNoAlpha_DS_ZeroDir", [this] {
        GameMaterial* m = make();
        bitmapMaterial(m, BM_SAMPLE_TEXTURE(), false, true, false, getZeroDirLightPicker());
        return m;
    });
}

GameMaterial* GameMaterialManager::getMat_Common_DifBmd_ZeroDir() {
    return cached("Common_DifBmd_ZeroDir", [this] {
        GameMaterial* m = make();
        bitmapMaterial(m, BM_SAMPLE_ALPHA_TEXTURE(), true, false, false, getZeroDirLightPicker());
        return m;
    });
}

// Differs from Common_DifBmd_ZeroDir only in being two-sided.
GameMaterial* GameMaterialManager::getMat_Common_DifBmd_DS_ZeroDir() {
    return cached("Common_DifBmd_DS_ZeroDir", [this] {
        GameMaterial* m = make();
        bitmapMaterial(m, BM_SAMPLE_ALPHA_TEXTURE(), true, true, false, getZeroDirLightPicker());
        return m;
    });
}

// Sets neither a light picker nor a colour transform, so both keep the material's defaults, unlike
// the bitmap materials above.
GameMaterial* GameMaterialManager::getMat_Label() {
    return cached("Label", [this] {
        GameMaterial* m = make();
        m->texture = BM_SAMPLE_ALPHA_TEXTURE();
        m->alphaBlending = true;
        m->alphaThreshold = 0.5;
        m->depthAlways = true;
        m->blendMode = wk::BlendMode::Layer;
        m->repeat = false;
        return m;
    });
}

// Has no texture and sets no colour; only the depth and blend settings differ from a fresh
// GameMaterial.
GameMaterial* GameMaterialManager::getMat_CtrlJointCoordinates() {
    return cached("CtrlJointCoordinates", [this] {
        GameMaterial* m = make();
        m->depthAlways = true;
        m->blendMode = wk::BlendMode::Layer;
        return m;
    });
}

GameMaterial* GameMaterialManager::getMat_CtrlTag() {
    return cached("CtrlTag", [this] {
        GameMaterial* m = make();
        m->texture = T_SAMPLE_ALPHA_TEXTURE();
        m->alphaBlending = true;
        m->depthAlways = true;
        return m;
    });
}

GameMaterial* GameMaterialManager::getMat_HumanPlayerJoints() {
    return cached("HumanPlayerJoints", [this] {
        GameMaterial* m = make();
        m->diffuseColor = 0xFFFFFF;
        m->depthAlways = true;
        m->blendMode = wk::BlendMode::Layer;
        return m;
    });
}

// Bypasses cached, so that each user can change its material without affecting others, and
// therefore sets the name itself. The material still goes into made_ and stays there until the
// manager is destroyed, so each further call adds one more.
GameMaterial* GameMaterialManager::createMat_PlayerSay() {
    GameMaterial* m = make();
    m->name = "PlayerSay";
    m->texture = BM_SAMPLE_ALPHA_TEXTURE();
    m->alphaBlending = true;
    m->blendMode = wk::BlendMode::Layer;
    m->repeat = false;
    return m;
}

// An opaque bitmap material with the common lights. It does not use bitmapMaterial, so the colour
// transform and blend mode keep their defaults.
GameMaterial* GameMaterialManager::getMat_HumanPlayerFace() {
    return cached("HumanPlayerFace", [this] {
        GameMaterial* m = make();
        m->texture = BM_SAMPLE_TEXTURE();
        m->lightPicker = getCommonLightPicker();
        return m;
    });
}

GameMaterial* GameMaterialManager::getMat_HumanPlayerMockShadow() {
    return cached("HumanPlayerMockShadow", [this] {
        GameMaterial* m = make();
        m->texture = T_SAMPLE_ALPHA_TEXTURE();
        m->alphaBlending = true;
        // Zero instead of the 0.5 that Label and the simple alpha recipes use, so the two kinds
        // should not be merged into one recipe.
        m->alphaThreshold = 0.0;
        m->blendMode = wk::BlendMode::Layer;
        return m;
    });
}

GameMaterial* GameMaterialManager::getMat_Terrain() {
    return cached("Terrain", [this] {
        GameMaterial* m = make();
        m->texture = T_SAMPLE_TEXTURE();
        wk::TerrainSplat splat;
        splat.base = T_SAMPLE_TEXTURE();
        // There are three layers over one base, and the four tiling factors below match that
        // total. Changing the number of layers means revisiting the tiling list too.
        splat.layers = {T_SAMPLE_TEXTURE(), T_SAMPLE_TEXTURE(), T_SAMPLE_TEXTURE()};
        splat.blend = BM_SAMPLE_TEXTURE();
        splat.tiling = {1.0, 1.0, 1.0, 1.0};
        // The assignment copies the struct, so it has to come after all the fields are filled.
        m->splat = splat;
        m->repeat = true;
        m->lightPicker = getZeroDirLightPicker();
        return m;
    });
}

void GameMaterialManager::handleUserCustomMaterial(const qorcore& /*access*/, IUserCustomMatOwner* owner) {
    customMaterialManager_->handleUserCustomMaterial(owner);
}

void GameMaterialManager::notifyLocalImageComplete(const std::shared_ptr<wk::Image>& bitmap) {
    customMaterialManager_->notifyLocalImageComplete(bitmap);
}

void GameMaterialManager::notifyLevelLeaving() { customMaterialManager_->notifyLevelLeaving(); }

wk::Rect2D GameMaterialManager::computeCustomingReferenceRect() const {
    // The tool uses its own rectangle type, so the four fields are copied over. The caller gets a
    // value that does not follow later changes in the tool.
    const CustomMaterialUI::Rect& r = customMaterialManager_->computeCustomingReferenceRect();
    return {r.x, r.y, r.width, r.height};
}
