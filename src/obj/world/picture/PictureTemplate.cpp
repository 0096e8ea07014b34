/*
 * Gives a picture kind the traits of one table row. The constructor stores the row and the texture
 * size, the path getter serves the row's sample image until the picture is built, and birth
 * applies the world size and facing.
 */
#include "obj/world/picture/PictureTemplates.h"

#include "materials/CustomSetting.h"
#include "obj/player/script/picture/PictureScriptPlayer.h"
#include "obj/world/picture/PlanePicture.h"
#include "obj/world/picture/SpritePicture.h"
#include "platform/scene/Mesh.h"

#include <string>

template <class Kind>
PictureTemplate<Kind>::PictureTemplate(const PictureTemplateInfo& info, std::string uniqueName, GameLevel* gameLevel,
                                       std::string nickName)
    : Kind(std::move(uniqueName), gameLevel, std::move(nickName)), info_(info) {
    this->bgoTextureWidth_ = info.textureWidth;
    this->bgoTextureHeight_ = info.textureHeight;
}

template <class Kind>
PictureTemplate<Kind>::~PictureTemplate() = default;

template <class Kind>
std::string PictureTemplate<Kind>::getTexturePath() const {
    if (!this->bBuilt_) return "t_samplepic" + std::to_string(info_.index) + ".png";
    return Kind::getTexturePath();
}

// Kind's birth runs first because the scale is set on bgoEntity_, which must exist by then. Row 1
// scales the unit quad to 51.2 by 102.4.
template <class Kind>
void PictureTemplate<Kind>::actOnBirth() {
    Kind::actOnBirth();
    this->bgoEntity_->setScale({info_.worldWidth, info_.worldHeight, 1.0});
    if (info_.bUpright) {
        if (auto* mesh = dynamic_cast<wk::Mesh*>(this->bgoEntity_.get())) mesh->setCameraFacing(wk::CameraFacing::AboutY);
    }
}

template <class Kind>
std::unique_ptr<CustomSetting> PictureTemplate<Kind>::buildBGOCustomSetting() {
    // The flag is only ever cleared here; a holdable row keeps what Kind's record says.
    std::unique_ptr<CustomSetting> record = Kind::buildBGOCustomSetting();
    // Whatever the stored record says, only the holdable kinds offer the hold marker.
    if (!info_.bHoldable) record->bSupportHoldModel = false;
    return record;
}

// The member bodies are visible only here, so a new kind needs its own line.
template class PictureTemplate<PlanePicture>;
template class PictureTemplate<SpritePicture>;
template class PictureTemplate<PlanePictureScriptPlayer>;
template class PictureTemplate<SpritePictureScriptPlayer>;
