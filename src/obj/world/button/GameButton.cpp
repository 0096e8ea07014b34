/*
 * Turns contact with a touch sphere into begin and end events and a visible press. Birth takes the
 * animation sets from the level's shared element, builds the button and its circle, and finally
 * registers for ticks. Each tick compares the current contact with the stored touch flag, sends an
 * event on a change, and then brings the pose and the circle in line with the flag. The destructor
 * takes the button off the acting list again.
 */
#include "obj/world/button/GameButton.h"

#include "animators/GameSkeletonAnimator.h"
#include "animators/GameUVAnimator.h"
#include "collision/GameCollisionManager.h"
#include "game/GameEvent.h"
#include "game/GameLevel.h"
#include "materials/GameMaterial.h"
#include "materials/GameMaterialManager.h"
#include "obj/system/GameObjectManager.h"
#include "obj/world/button/ButtonCommonElement.h"
#include "platform/collision/CollisionShape.h"
#include "platform/core/PlatformError.h"
#include "platform/scene/BoundingVolume.h"
#include "platform/scene/MaterialSetting.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Primitives.h"
#include "support/asset/EngineAsset.h"

#include <cmath>

namespace {

const EngineAsset& needAsset(const GameButton& button, const EngineAsset* asset, const char* name) {
    if (!asset) throw wk::PlatformError(button.uniqueName() + ": no asset " + name);
    return *asset;
}

}  // namespace

GameButton::GameButton(std::string uniqueName, GameLevel* gameLevel) : GameObject(std::move(uniqueName), gameLevel) {
    requestAsset("g_button.awd");
    requestAsset("t_button.atf");
    requestAsset("t_whitecircle.atf");
}

GameButton::~GameButton() {
    // The owner may drop its button at any time; the acting list must not keep it.
    if (gameLevel_ && gameLevel_->gameObjectManager()) gameLevel_->gameObjectManager()->unRegisterActing(this);
}

wk::Entity* GameButton::getMainEntity() { return buttonMesh_.get(); }

void GameButton::actOnBirth() {
    GameObject::actOnBirth();
    GameObjectManager* registry = gameLevel_->gameObjectManager();
    // The shared element must already be born: being registered is not enough, because its
    // animation sets exist only after its own birth.
    auto* shared = dynamic_cast<ButtonCommonElement*>(registry->findByName(ButtonCommonElement::UNIQUE_NAME));
    if (!shared || !shared->animset_button())
        throw wk::PlatformError(uniqueName() + ": the level has no born ButtonCommonElement");
    const EngineAsset& geometry = needAsset(*this, getAsset("button_geom"), "button_geom");
    const EngineAsset& buttonTexture = needAsset(*this, getAsset("t_button"), "t_button");
    const EngineAsset& circleTexture = needAsset(*this, getAsset("t_whitecircle"), "t_whitecircle");
    if (!geometry.geometry()) throw wk::PlatformError(uniqueName() + ": no geometry button_geom");
    GameMaterialManager* materials = gameLevel_->gameMaterialManager();

    // The mesh holds plain pointers to its material setting and geometry, so both must outlive it;
    // the setting is therefore a member too.
    buttonSetting_ = std::make_unique<wk::MaterialSetting>();
    buttonSetting_->texture = buttonTexture.texture();
    buttonMesh_ = std::make_unique<wk::Mesh>(geometry.geometry(), materials->getMat_Button(), buttonSetting_.get(), this);
    popAnimator_ = std::make_unique<GameSkeletonAnimator>(shared->animset_button(), shared->skeleton_button(),
                                                          ButtonCommonElement::POP_CLIP);
    popAnimator_->addMesh(buttonMesh_.get());
    buttonMesh_->fitBounds(wk::BoundingVolume::Kind::Sphere);
    addToScene(*buttonMesh_);

    circleGeometry_ = wk::Primitives::plane(64, 64, 1, 1, false, true);
    circleSetting_ = std::make_unique<wk::MaterialSetting>();
    circleSetting_->texture = circleTexture.texture();
    circleMesh_ = std::make_unique<wk::Mesh>(circleGeometry_.get(), materials->getMat_ButtonCircle(), circleSetting_.get(), this);
    circleAnimator_ = std::make_unique<GameUVAnimator>(shared->animset_buttoncircle(), ButtonCommonElement::CIRCLE_CLIP);
    circleMesh_->fitBounds(wk::BoundingVolume::Kind::Sphere);
    circleMesh_->setVisible(false);
    // As a child of the button's mesh the circle moves with it, and needs no separate place in the
    // scene.
    buttonMesh_->attach(*circleMesh_);

    buttonCollision_ = std::make_unique<wk::CollisionSphere>(glm::dvec3(0.0), TOUCH_RADIUS);
    buttonCollision_->channel = GameCollisionManager::COLLISION_CHANNEL_TOUCH;
    // The sphere follows the mesh, so the touch area stays on the button when its prop moves.
    buttonCollision_->attachTo(*buttonMesh_);

    // Registering comes last, so a birth that throws earlier does not leave a half-built button on
    // the acting list.
    registerActing();
}

void GameButton::actOnTimeTick() {
    if (!buttonCollision_) return;
    const bool touching = gameLevel_->gameCollisionManager()->checkCollision(
        *buttonCollision_, GameCollisionManager::COLLISION_CHANNEL_TRIGGER);
    // Events mark changes only: three touching ticks followed by a free one send one begin and one
    // end. The flag is set before the event, so a listener that asks bInTouch gets the new state.
    if (touching && !_bInTouch) {
        _bInTouch = true;
        dispatchEvent(GameEvent(TRIGGER_BEGIN));
    } else if (!touching && _bInTouch) {
        _bInTouch = false;
        dispatchEvent(GameEvent(TRIGGER_END));
    }

    // The pose is reached by stepping the animator by the difference to the wanted time: from 0 a
    // touch steps by 40, later ticks find 40 and step no further, and release steps by -40.
    // Rounding makes the exact comparison with the target dependable.
    const double t = std::round(popAnimator_->absoluteTime());
    if (_bInTouch) {
        if (t != PRESSED_TIME) popAnimator_->deltaUpdate(PRESSED_TIME - t);
        circleMesh_->setVisible(true);
        // The circle's clip advances only while touched and is not rewound on release, so the next
        // touch resumes where it stopped.
        circleAnimator_->deltaUpdate(40);
        const wk::UVFrame& uv = circleAnimator_->current();
        circleSetting_->uvTransform.offsetU = uv.offsetU;
        circleSetting_->uvTransform.offsetV = uv.offsetV;
        circleSetting_->uvTransform.scaleU = uv.scaleU;
        circleSetting_->uvTransform.scaleV = uv.scaleV;
        circleSetting_->uvTransform.rotation = uv.rotation;
    } else {
        if (t != 0) popAnimator_->deltaUpdate(-t);
        circleMesh_->setVisible(false);
    }
}
