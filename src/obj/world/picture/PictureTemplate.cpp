#include "obj/world/picture/PictureTemplate.h"

#include "game/GameLevel.h"
#include "materials/CustomSetting.h"
#include "platform/scene/Mesh.h"
#include "script/GameScriptManager.h"

#include <string>

PictureTemplate::PictureTemplate(const PictureTemplateInfo& info, std::string uniqueName, GameLevel* gameLevel,
                                 std::string nickName)
    : AbstractPicture(std::move(uniqueName), gameLevel, std::move(nickName)), info_(info) {
    bgoTextureWidth_ = info.textureWidth;
    bgoTextureHeight_ = info.textureHeight;
}

PictureTemplate::~PictureTemplate() = default;

std::string PictureTemplate::getTexturePath() const {
    if (!bBuilt_) return "t_samplepic" + std::to_string(info_.index) + ".png";
    return AbstractPicture::getTexturePath();
}

void PictureTemplate::actOnBirth() {
    AbstractPicture::actOnBirth();
    bgoEntity_->setScale({info_.worldWidth, info_.worldHeight, 1.0});
    if (info_.bFacesCamera) {
        if (auto* mesh = dynamic_cast<wk::Mesh*>(bgoEntity_.get())) mesh->setCameraFacing(wk::CameraFacing::Full);
    }
    if (info_.bScriptPlayer) registerActing();
}

void PictureTemplate::actOnDeath() {
    AbstractPicture::actOnDeath();
    if (info_.bScriptPlayer) {
        if (GameScriptManager* scripts = gameLevel_->gameScriptManager()) scripts->removeInputScript(uniqueName_);
    }
}

std::unique_ptr<CustomSetting> PictureTemplate::buildBGOCustomSetting() {
    std::unique_ptr<CustomSetting> record = AbstractPicture::buildBGOCustomSetting();
    // Whatever the stored record says, only the holdable kinds offer the hold marker.
    if (!info_.bHoldable) record->bSupportHoldModel = false;
    return record;
}
