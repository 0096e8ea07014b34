/*
 * Gives a buildable object a flat quad of its own and shifts that quad so that the chosen hold
 * point lies at the object's origin. The quad is made together with the mesh, and the hold point
 * is applied at birth and again after edits of the custom setting. Bounds are refitted after each
 * such shift.
 */
#include "obj/world/picture/AbstractPicture.h"

#include "game/GameLevel.h"
#include "materials/CustomSetting.h"
#include "materials/GameMaterial.h"
#include "materials/GameMaterialManager.h"
#include "obj/system/GOCommonElement.h"
#include "obj/system/GameObjectManager.h"
#include "platform/scene/BoundingVolume.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Primitives.h"

AbstractPicture::~AbstractPicture() {
    // The mesh refers to the quad, which this class owns.
    bgoEntity_.reset();
}

wk::Geometry* AbstractPicture::buildPictureGeometry() {
    // Each picture owns its copy of the quad, so re-shaping one never moves another.
    auto* common = gameLevel_->gameObjectManager()
                       ? dynamic_cast<GOCommonElement*>(gameLevel_->gameObjectManager()->getGOCommonElement())
                       : nullptr;
    const wk::Geometry* shared = common ? common->bPlaneGeometry() : nullptr;
    // Without a shared plane to copy, a fresh quad is made, so a picture can be built either way.
    pictureGeometry_ = shared ? shared->clone() : wk::Primitives::bottomCentreQuad();
    return pictureGeometry_.get();
}

std::unique_ptr<wk::Mesh> AbstractPicture::buildPictureMesh() {
    return std::make_unique<wk::Mesh>(buildPictureGeometry(), bgoMaterial_, bgoMaterialSetting_.get(), this);
}

GameMaterial* AbstractPicture::buildBGOMaterial() {
    return gameLevel_->gameMaterialManager()->getMat_Common_DifBmd_DS_ZeroDir();
}

void AbstractPicture::actOnBirth() {
    BuildableGameObject::actOnBirth();
    // A stored hold point other than the bottom centre shows from the start, not only after the
    // next edit.
    if (bgoCustomSetting_ && bgoCustomSetting_->bSupportHoldModel) anchorToHoldPoint();
}

void AbstractPicture::notifyCustomMatSettingValidate(const std::optional<std::string>& type) {
    if (!bgoCustomSetting_ || !bgoCustomSetting_->bSupportHoldModel) return;
    // A missing type counts as a change of everything; other named changes leave the quad alone.
    if (!type || *type == "holdSettingEnd") anchorToHoldPoint();
}

void AbstractPicture::buildBound() {
    if (bgoEntity_ && pictureGeometry_) bgoEntity_->setBounds(pictureGeometry_->fitBounds(wk::BoundingVolume::Kind::Box));
}

// Rewrites the corners of a one-by-one quad, with the hold point measured from its top-left. For
// (0.5, 1) the sides are at -0.5 and 0.5, the top at 1 and the bottom at 0, which puts the bottom
// centre at the origin. Callers check that the custom setting exists.
void AbstractPicture::anchorToHoldPoint() {
    if (!pictureGeometry_ || pictureGeometry_->partCount() == 0 || !bgoEntity_) return;
    const CustomPoint& hold = bgoCustomSetting_->holdPoint();
    const float left = static_cast<float>(-hold.x);
    const float right = static_cast<float>(1.0 - hold.x);
    const float top = static_cast<float>(hold.y);
    const float bottom = static_cast<float>(hold.y - 1.0);
    wk::SubGeometry& part = pictureGeometry_->part(0);
    if (part.positions.size() != 4) return;
    // Corner order of the quad: top-left, top-right, bottom-right, bottom-left.
    part.positions[0] = {left, top, 0.0f};
    part.positions[1] = {right, top, 0.0f};
    part.positions[2] = {right, bottom, 0.0f};
    part.positions[3] = {left, bottom, 0.0f};
    // The new corners are committed before the mesh is told and the box is refitted, so both work
    // from the moved quad.
    pictureGeometry_->commit();
    if (auto* mesh = dynamic_cast<wk::Mesh*>(bgoEntity_.get())) mesh->notifyGeometryChanged();
    buildBound();
}
