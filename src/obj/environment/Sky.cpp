/*
 * Builds the sky dome at birth from geometry requested in the constructor, and turns its texture
 * when the turn time is not zero. Each tick steps the animator and copies its frame into the
 * material setting that the mesh was given, so a still sky needs no ticks.
 */
#include "obj/environment/Sky.h"

#include "obj/environment/AssetServiceCheck.h"
#include "animators/GameUVAnimator.h"
#include "game/GameLevel.h"
#include "materials/GameMaterial.h"
#include "materials/GameMaterialManager.h"
#include "platform/anim/AnimationSet.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/MaterialSetting.h"
#include "support/asset/EngineAsset.h"

Sky::Sky(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : GameObject(std::move(uniqueName), gameLevel, std::move(nickName)) {
    if (assetServiceReady(gameLevel_)) requestAsset("g_sky.awd");
}

Sky::~Sky() = default;

wk::Entity* Sky::getMainEntity() { return skyMesh_.get(); }

void Sky::actOnBirth() {
    GameObject::actOnBirth();
    const EngineAsset* asset = getAsset("sky_geom");
    // Leaving here also skips the animator, so skyMesh() stays null and derived births must test
    // it.
    if (!asset || !asset->geometry()) return;  // no dome without its geometry; the level goes on
    setting_ = std::make_unique<wk::MaterialSetting>();
    setting_->texture = getTexture();
    skyMesh_ = std::make_unique<wk::Mesh>(asset->geometry(), gameLevel_->gameMaterialManager()->getMat_Sky(),
                                          setting_.get(), this);
    skyMesh_->fitBounds(wk::BoundingVolume::Kind::Sphere);
    addToScene(*skyMesh_);

    const double during = getRotateDuring();
    if (during != 0.0) {
        uvSet_ = std::make_unique<wk::AnimationSet>();
        // The first frame carries the whole turn time and the second marks the end angle of 360.
        // The default 43200000 ms is 12 hours, or 1080000 ticks of 40 ms.
        uvSet_->addNode(std::make_shared<wk::UVClipNode>(
            "rotate", std::vector<wk::UVFrame>{wk::UVFrame{0, 0, 1, 1, 0, static_cast<std::uint32_t>(during)},
                                               wk::UVFrame{0, 0, 1, 1, 360, 0}}));
        uvAnimator_ = std::make_unique<GameUVAnimator>(uvSet_.get(), "rotate");
        registerActing();
    }
}

void Sky::actOnTimeTick() {
    if (!uvAnimator_) return;
    uvAnimator_->deltaUpdate(TICK_MILLISECONDS);
    // The turning texture is drawn through the sky mesh's texture-coordinate transform.
    const wk::UVFrame& f = uvAnimator_->current();
    // setting_ is set whenever the animator exists, because birth makes it first.
    setting_->uvTransform = {f.offsetU, f.offsetV, f.scaleU, f.scaleV, f.rotation};
}
