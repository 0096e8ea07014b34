#include "obj/player/script/human/HumanPlayerFaceHandler.h"

#include "game/GameLevel.h"
#include "materials/CustomSetting.h"
#include "materials/GameMaterial.h"
#include "materials/GameMaterialManager.h"
#include "obj/player/script/human/HumanBodyMesh.h"
#include "obj/player/script/human/HumanPlayer.h"
#include "obj/player/script/human/animators/HumanSkeletonConst.h"
#include "platform/image/Image.h"
#include "platform/scene/MaterialSetting.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Texture.h"

HumanPlayerFaceHandler::HumanPlayerFaceHandler(HumanPlayer* humanPlayer) : humanPlayer_(humanPlayer) {}

HumanPlayerFaceHandler::~HumanPlayerFaceHandler() = default;

void HumanPlayerFaceHandler::actOnBirth(wk::Geometry* faceGeometry) {
    faceTexture_ = std::shared_ptr<wk::Texture>(wk::Texture::fromBitmap(
        std::make_shared<wk::Image>(FACE_TEXTURE_SIZE, FACE_TEXTURE_SIZE, true, 0x00000000u), false));
    faceSetting_ = std::make_unique<wk::MaterialSetting>();
    faceSetting_->texture = faceTexture_.get();
    faceMesh_ = std::make_unique<wk::Mesh>(faceGeometry, humanPlayer_->gameLevel()->gameMaterialManager()->getMat_HumanPlayerFace(),
                                           faceSetting_.get(), static_cast<FocusableGameObject*>(humanPlayer_));
    humanPlayer_->bodyMesh()->attach(*faceMesh_, false, HumanSkeletonConst::SKELETONID_HEAD);
}

void HumanPlayerFaceHandler::actOnDeath() {
    if (faceMesh_) faceMesh_->removeFromParent();
    if (faceSetting_) faceSetting_->texture = nullptr;
    faceTexture_.reset();
}

void HumanPlayerFaceHandler::buildFaceSetting(CustomSetting& setting) const {
    setting.bSupportFaceModel = true;
    setting.bSupportAlpha = false;
    setting.bSupportHoldModel = false;
}
