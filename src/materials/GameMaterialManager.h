#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Matrix2D.h"

class CustomMaterialHost;
class CustomMaterialManager;
class GameLevel;
class GameMaterial;
class IGameSceneLight;
class IUserCustomMatOwner;
class qorcore;

namespace wk {
class Image;
class LightSet;
class Texture;
}  // namespace wk

// The level's shared materials: one GameMaterial per named configuration, made at the first
// request and kept until the level goes; the light pickers over the level's scene light; fresh
// uncached materials for users that need their own. Everything it makes lives as long as it.
class GameMaterialManager {
public:
    explicit GameMaterialManager(GameLevel* gameLevel);
    virtual ~GameMaterialManager();

    GameMaterialManager(const GameMaterialManager&) = delete;
    GameMaterialManager& operator=(const GameMaterialManager&) = delete;

    GameLevel* gameLevel() const { return gameLevel_; }

    // Placeholders shared by every level for the whole run. The bitmap ones are 8 x 8 white
    // bitmaps; the compressed ones stand for the embedded "t_sample_atf" pictures.
    static wk::Texture* BM_SAMPLE_TEXTURE();
    static wk::Texture* BM_SAMPLE_ALPHA_TEXTURE();
    static wk::Texture* T_SAMPLE_TEXTURE();
    static wk::Texture* T_SAMPLE_ALPHA_TEXTURE();

    // Low graphics: the zero-direction picker. None (and nothing cached) while the level has no
    // "gamescenelight".
    wk::LightSet* getCommonLightPicker();
    wk::LightSet* getZeroDirLightPicker();

    // Light mode 0 common picker, 2 zero-direction, anything else unlit. (Mode 1, the dynamic
    // three-light picker, is chosen by no material and is left out: unlit.)
    GameMaterial* createSimpleGameMaterail(bool bDifTex = false, bool bAlpha = false, bool bRepeat = false,
                                           bool bNormTex = false, bool bSpecTex = false, bool bBothSides = false,
                                           int lightMode = 0, bool bColorTransform = true,
                                           bool bAlphaPremultiplied = false);

    // Made by the name rule: texture plus the flags the name spells.
    GameMaterial* getMat_Common_DifTex();
    GameMaterial* getMat_Common_DifTexAlpha();
    GameMaterial* getMat_Common_DifTex_DS();
    GameMaterial* getMat_Common_DifTex_DS_Repeat();
    GameMaterial* getMat_Common_DifTexAlpha_DS();
    GameMaterial* getMat_Common_DifTex_Repeat();
    GameMaterial* getMat_Common_DifTex_Repeat_DS();
    GameMaterial* getMat_Common_DifTexAlpha_Repeat();
    GameMaterial* getMat_Common_DifTex_NormTex();
    GameMaterial* getMat_Common_DifTex_NormTex_Repeat();
    GameMaterial* getMat_Common_DifTexAlpha_Repeat_DS();
    GameMaterial* getMat_Common_DifTex_ZeroDir_DS();
    GameMaterial* getMat_Common_DifTex_ZeroDirAlpha();
    GameMaterial* getMat_Common_DifTex_ZeroDirAlpha_DS();
    GameMaterial* getMat_Common_DifTex_ZeroDirAlpha_Repeat();
    GameMaterial* getMat_Common_DifTex_ZeroDir_Repeat();
    GameMaterial* getMat_HumanPlayerAnim();
    GameMaterial* getMat_HumanPlayerAnimNormal();
    GameMaterial* getMat_HumanPlayerAnimRepeat();
    GameMaterial* getMat_HumanPlayerAnimNormalRepeat();
    GameMaterial* getMat_HumanPlayerAnimAlpha();
    GameMaterial* getMat_HumanPlayerAnimNormalAlpha();
    GameMaterial* getMat_HumanPlayerStuff();
    GameMaterial* getMat_HumanPlayerStuff_DS();
    GameMaterial* getMat_HumanPlayerStuffNormal();
    GameMaterial* getMat_HumanPlayerStuffAlpha();
    GameMaterial* getMat_HumanPlayerStuffNormalAlpha();

    // Other simple recipes.
    GameMaterial* getMat_Common();
    GameMaterial* getMat_Cloud();
    GameMaterial* getMat_Atmosphere();
    GameMaterial* getMat_Sun();
    GameMaterial* getMat_Sky();
    GameMaterial* getMat_Earth();
    GameMaterial* getMat_Moon();
    GameMaterial* getMat_SimpleTerrain();
    GameMaterial* getMat_Button();
    GameMaterial* getMat_ButtonCircle();

    // Built by hand.
    GameMaterial* getMat_Common_DifBmdNoAlpha_Repeat();
    GameMaterial* getMat_Common_DifBmd();
    GameMaterial* getMat_Common_DifBmdNoAlpha_DS_ZeroDir();
    GameMaterial* getMat_Common_DifBmd_ZeroDir();
    GameMaterial* getMat_Common_DifBmd_DS_ZeroDir();
    GameMaterial* getMat_Label();
    GameMaterial* getMat_CtrlJointCoordinates();
    GameMaterial* getMat_CtrlTag();
    GameMaterial* getMat_HumanPlayerJoints();
    GameMaterial* createMat_PlayerSay();  // new on every call
    GameMaterial* getMat_HumanPlayerFace();
    GameMaterial* getMat_HumanPlayerMockShadow();
    GameMaterial* getMat_Terrain();

    // Forwarded unchanged to the level's custom material tool.
    void handleUserCustomMaterial(const qorcore& access, IUserCustomMatOwner* owner);
    void notifyLocalImageComplete(const std::shared_ptr<wk::Image>& bitmap);
    wk::Rect2D computeCustomingReferenceRect() const;
    // The level stops being current: an open tool closes as Cancel does, while its owner lives.
    void notifyLevelLeaving();
    CustomMaterialManager* customMaterialManager() const { return customMaterialManager_.get(); }

protected:
    IGameSceneLight* findSceneLight() const;

private:
    GameMaterial* make();
    GameMaterial* byNameRule(const char* name);
    template <class Fn>
    GameMaterial* cached(const char* name, Fn&& recipe);

    GameLevel* gameLevel_;
    std::unique_ptr<wk::LightSet> commonLightPicker_;
    std::unique_ptr<wk::LightSet> zeroDirLightPicker_;
    std::map<std::string, GameMaterial*> cache_;
    std::vector<std::unique_ptr<GameMaterial>> made_;
    std::unique_ptr<CustomMaterialHost> customMaterialHost_;
    std::unique_ptr<CustomMaterialManager> customMaterialManager_;
};
