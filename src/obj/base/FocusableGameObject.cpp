/*
 * Turns the spirit player's roles into one usage value and hangs the matching name tag on the
 * focus entity. The tags come from the level's shared element, so objects take them over from one
 * another. Death gives the role back before the base class takes the entity out of the scene.
 */
#include "obj/base/FocusableGameObject.h"

#include "game/GameLevel.h"
#include "obj/base/IFocusLabels.h"
#include "obj/player/spirit/SpiritPlayer.h"
#include "obj/system/GameObjectManager.h"
#include "platform/scene/Entity.h"

FocusableGameObject::~FocusableGameObject() = default;

void FocusableGameObject::populateFocusPosition(glm::dvec3& pos) {
    if (wk::Entity* e = getFocusEntity()) pos = e->scenePosition();
}

void FocusableGameObject::notifyCheckFocusUsage() {
    GameObjectManager* manager = gameLevel_->gameObjectManager();
    SpiritPlayer* spirit = manager->getSpiritPlayer();
    if (!spirit) return;

    // The first matching role wins, so an attention target that is also controlled shows attention.
    if (uniqueName_ == spirit->ref_AttentionFGOName()) {
        _focusUsage = FOCUSUSAGE_ATTENTION;
    } else if (uniqueName_ == spirit->ref_WatchFGOName()) {
        _focusUsage = FOCUSUSAGE_WATCH;
    } else if (uniqueName_ == spirit->ref_ControlFGOName()) {
        _focusUsage = FOCUSUSAGE_CONTROL;
    } else {
        _focusUsage = FOCUSUSAGE_NONE;
    }

    auto* labels = dynamic_cast<IFocusLabels*>(manager->getGOCommonElement());
    wk::Entity* focus = getFocusEntity();
    if (!labels || !focus) return;
    // All three tags are visited, so a role change takes the old tag off in the same pass that
    // attaches the new one. Going from watch to control, usage 2 is detached here and usage 3
    // attached. A tag under another entity is left alone unless this object now has its role.
    for (int usage = FOCUSUSAGE_ATTENTION; usage <= FOCUSUSAGE_CONTROL; ++usage) {
        wk::Entity* tag = labels->focusLabel(usage);
        if (!tag) continue;
        const bool hangsHere = tag->parent() == focus;
        if (usage != _focusUsage) {
            if (hangsHere) tag->removeFromParent();
        } else if (!hangsHere) {
            labels->writeFocusLabel(usage, nickName_, FOCUS_LABEL_COLOURS[usage]);
            focus->attach(*tag, false, -1, wk::ParentMode::PositionRotation);
        }
    }
}

void FocusableGameObject::actOnDeath() {
    if (_focusUsage != FOCUSUSAGE_NONE) {
        if (SpiritPlayer* spirit = gameLevel_->gameObjectManager()->getSpiritPlayer()) spirit->requestToFree(uniqueName_);
    }
    GameObject::actOnDeath();
}
