/*
 * Supplies moving and textured pieces for backdrops: a sphere, a spin, a disc facing the camera
 * and a texture that flows over its surface. Nothing here runs by itself; the caller must advance
 * the returned mover and the TextureFlow.
 */
#include "gameobject/BackdropParts.h"

#include "animators/GameUVAnimator.h"
#include "game/GameLevel.h"
#include "materials/GameMaterial.h"
#include "materials/GameMaterialManager.h"
#include "gameobject/CatalogueKit.h"
#include "obj/system/GOCommonElement.h"
#include "obj/system/GameObjectManager.h"
#include "platform/anim/AnimationSet.h"
#include "platform/anim/UVAnimation.h"
#include "platform/scene/MaterialSetting.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Mover.h"
#include "platform/scene/Primitives.h"

// Prefers the level's common sphere, so backdrops can share one geometry, and makes one of radius
// 1 only when there is none.
wk::Geometry* BackdropParts::unitSphere(GameLevel* level, CatalogueKit& kit) {
    auto* common = level && level->gameObjectManager()
                       ? dynamic_cast<GOCommonElement*>(level->gameObjectManager()->getGOCommonElement())
                       : nullptr;
    if (common && common->standardSphere()) return common->standardSphere();
    return kit.keep(wk::Primitives::sphere(1.0, 32, 32));
}

// Returns null for a null mesh, so callers must test the result before advancing it.
std::unique_ptr<wk::Mover> BackdropParts::spin(wk::Mesh* mesh, const glm::dvec3& velocity) {
    if (!mesh) return nullptr;
    auto mover = std::make_unique<wk::Mover>(mesh);
    mover->plan().startSpinVelocity = velocity;
    mover->plan().restart();
    return mover;
}

wk::Mesh* BackdropParts::disc(GameLevel* level, CatalogueKit& kit, const std::string& textureId) {
    wk::MaterialSetting* setting = kit.settingFor(textureId);
    // No texture means no disc, and callers must be ready for null.
    if (!setting->texture) return nullptr;
    wk::Mesh* m = kit.mesh(kit.keep(wk::Primitives::plane(1, 1, 1, 1, true, true)),
                           level->gameMaterialManager()->getMat_Sun(), setting, wk::BoundingVolume::Kind::Sphere, false);
    // Radius 0.5 is half the side of the 1 x 1 plane, before the scale below enlarges it.
    m->setBounds(wk::BoundingVolume::sphere(glm::dvec3(0.0), 0.5));
    m->setCameraFacing(wk::CameraFacing::Full);
    m->setScale({1024, 1024, 1});
    return m;
}

TextureFlow::TextureFlow() = default;
TextureFlow::~TextureFlow() = default;

// The setting is borrowed and must outlive the flow. With a null setting nothing starts, and
// advance stays without effect on a new flow.
void TextureFlow::start(wk::MaterialSetting* setting, const std::string& name, const wk::UVFrame& from,
                        const wk::UVFrame& to, double speed) {
    if (!setting) return;
    setting_ = setting;
    set_ = std::make_unique<wk::AnimationSet>();
    set_->addNode(std::make_shared<wk::UVClipNode>(name, std::vector<wk::UVFrame>{from, to}));
    animator_ = std::make_unique<GameUVAnimator>(set_.get(), name);
    animator_->setPlaybackRate(speed);
    // A step of zero writes the starting frame at once, so the surface does not wait for the first
    // tick to show it.
    advance(0.0);
}

void TextureFlow::advance(double milliseconds) {
    if (!animator_) return;
    animator_->deltaUpdate(milliseconds);
    const wk::UVFrame& f = animator_->current();
    setting_->uvTransform = {f.offsetU, f.offsetV, f.scaleU, f.scaleV, f.rotation};
}
