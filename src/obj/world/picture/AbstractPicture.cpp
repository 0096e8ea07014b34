#include "obj/world/picture/AbstractPicture.h"

#include "game/GameLevel.h"
#include "materials/GameMaterial.h"
#include "materials/GameMaterialManager.h"
#include "platform/scene/BoundingVolume.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Primitives.h"

AbstractPicture::~AbstractPicture() {
    // The mesh refers to the quad, which this class owns.
    bgoEntity_.reset();
}

std::unique_ptr<wk::Entity> AbstractPicture::buildBGOEntity() {
    // Each picture owns its copy of the quad, so re-shaping one never moves another.
    quad_ = wk::Primitives::bottomCentreQuad();
    return std::make_unique<wk::Mesh>(quad_.get(), bgoMaterial_, bgoMaterialSetting_.get(), this);
}

GameMaterial* AbstractPicture::buildBGOMaterial() {
    return gameLevel_->gameMaterialManager()->getMat_Common_DifBmd_DS_ZeroDir();
}

void AbstractPicture::buildBound() {
    bgoEntity_->setBounds(wk::BoundingVolume::box({-0.5, 0.0, 0.0}, {0.5, 1.0, 0.0}));
}
