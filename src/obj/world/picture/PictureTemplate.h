#pragma once

#include "obj/world/picture/AbstractPicture.h"

// One row of the template table: what sets the eighteen template pictures apart.
struct PictureTemplateInfo {
    int index;               // 1 to 18, the template order
    const char* alias;       // class name and build alias
    int textureWidth;
    int textureHeight;
    double worldWidth;       // the x and y scale set at birth
    double worldHeight;
    bool bHoldable;          // keeps the hold marker of its setting
    bool bScriptPlayer;
    bool bFacesCamera;
    bool bUpright = false;   // a camera-facing picture that turns about its vertical axis only
};

// Base of the eighteen template pictures over their kind (flat, camera-facing, and the two
// script-player kinds): while unbuilt it shows the embedded sample image "t_samplepic<k>.png",
// it sets its texture size in the constructor and its world size at birth.
template <class Kind>
class PictureTemplate : public Kind {
public:
    PictureTemplate(const PictureTemplateInfo& info, std::string uniqueName, GameLevel* gameLevel,
                    std::string nickName = {});
    ~PictureTemplate() override;

    const PictureTemplateInfo& info() const { return info_; }
    std::string getBuildClassAlias() const override { return info_.alias; }
    std::string getTexturePath() const override;

    void actOnBirth() override;

protected:
    std::unique_ptr<CustomSetting> buildBGOCustomSetting() override;

private:
    const PictureTemplateInfo& info_;
};
