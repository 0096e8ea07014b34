/*
 * Moves objects between a human's hands and the scene. Whether something is held is not stored but
 * read from the scene graph: its entity is a child of the body mesh on the hand's joint. The delta
 * methods measure how far a hand is from its goal, and the notify methods do the attaching and
 * placing unless the object answers that it has dealt with it itself. The last two methods turn an
 * object's state into words, which go to the input handler rather than straight to the notify
 * methods.
 */
#include "obj/player/script/human/HumanPlayerHoldHandler.h"

#include "game/GameLevel.h"
#include "obj/base/FocusableGameObject.h"
#include "obj/base/IHoldableGameObject.h"
#include "obj/environment/GameTerrain.h"
#include "obj/player/script/human/HumanBodyMesh.h"
#include "obj/player/script/human/HumanPlayer.h"
#include "obj/player/script/human/IHumanPlayerInputHandler.h"
#include "obj/player/script/human/animators/HumanPlayerSkeletonAnimator.h"
#include "obj/player/script/human/animators/HumanSkeletonConst.h"
#include "obj/player/spirit/SpiritPlayer.h"
#include "obj/system/GameObjectManager.h"
#include "path/GamePathManager.h"
#include "platform/scene/Entity.h"
#include "platform/scene/Scene.h"
#include "say/Keyword.h"

#include <cmath>

namespace {

constexpr int LHAND = HumanSkeletonConst::SKELETONID_LHAND;

// Any bone other than the left hand counts as the right. An object that names no hold point is
// held at its origin.
glm::dvec3 holdPointOf(IHoldableGameObject& o, int boneIndex) {
    return (boneIndex == LHAND ? o.getLHandHoldPosition() : o.getRHandHoldPosition()).value_or(glm::dvec3(0.0));
}

int holdJointOf(IHoldableGameObject& o, int boneIndex) {
    return boneIndex == LHAND ? o.getLHandHoldJointIndex() : o.getRHandHoldJointIndex();
}

// The hold point in the frame `outer` is given by, through the object's own joint pose when it
// names a joint.
glm::dvec3 holdPointThrough(IHoldableGameObject& o, wk::Entity& entity, int boneIndex, const glm::dmat4& outer) {
    glm::dmat4 frame = outer;
    const int joint = holdJointOf(o, boneIndex);
    glm::dmat4 pose(1.0);
    // The pose is multiplied on the right, so the point passes from the joint to the object and
    // then to the outer frame. Without a joint, or when its pose is not available, the point is
    // taken in the object's own frame.
    if (joint != -1 && entity.jointTransform(joint, pose)) frame = frame * pose;
    return glm::dvec3(frame * glm::dvec4(holdPointOf(o, boneIndex), 1.0));
}

}  // namespace

bool HumanPlayerHoldHandler::bHold(IHoldableGameObject* holdableGameObject, int boneIndex) const {
    wk::Entity* entity = holdableGameObject ? holdableGameObject->getHoldEntity() : nullptr;
    return entity && entity->parent() == humanPlayer_->bodyMesh() && entity->parentJoint() == boneIndex;
}

// Returns the first match in child order. Children on other joints, without an entity or with an
// owner that cannot be held are passed over.
IHoldableGameObject* HumanPlayerHoldHandler::getAnyHolding(int boneIndex) const {
    const HumanBodyMesh* body = humanPlayer_->bodyMesh();
    for (std::size_t i = 0; i < body->childCount(); ++i) {
        wk::SceneNode* child = body->child(i);
        if (child->parentJoint() != boneIndex) continue;
        const wk::Entity* entity = child->asEntity();
        if (!entity) continue;
        if (auto* holdable = dynamic_cast<IHoldableGameObject*>(entity->owner())) return holdable;
    }
    return nullptr;
}

// The move, in the body's model space, that would bring the hand to the object's hold point. A
// hold point at (3, 10, 5) and a hand at (1, 12, 5) give (2, -2, 0). The result is written to
// resDeltaMove, which is also what is returned.
glm::dvec3& HumanPlayerHoldHandler::getHoldDeltaMove(IHoldableGameObject* holdableGameObject, int boneIndex,
                                                     glm::dvec3& resDeltaMove) const {
    resDeltaMove = glm::dvec3(0.0);
    wk::Entity* entity = holdableGameObject ? holdableGameObject->getHoldEntity() : nullptr;
    if (!entity) return resDeltaMove;
    const glm::dvec3 scenePoint = holdPointThrough(*holdableGameObject, *entity, boneIndex, entity->sceneTransform());
    const glm::dvec3 model(humanPlayer_->bodyMesh()->inverseSceneTransform() * glm::dvec4(scenePoint, 1.0));
    glm::dvec3 hand(0.0);
    humanPlayer_->skeletonAnimator()->getJointModelPosition(boneIndex, hand);
    resDeltaMove = model - hand;
    return resDeltaMove;
}

// Finds the spot below or near the hand where an object can be put, and keeps it in
// targetUnHoldPosition. Paths are asked first, and the terrain only when no path is found. Without
// a usable surface the hand's own height stays.
void HumanPlayerHoldHandler::computeUnHoldPosition(int boneIndex) {
    glm::dvec3 p(0.0);
    humanPlayer_->skeletonAnimator()->getSceneSkeletonTranslation(boneIndex, *humanPlayer_->bodyMesh(), p);
    const double reach = 2 * humanPlayer_->hipLength();
    GameLevel* level = humanPlayer_->gameLevel();
    // The height goes in third, after x and z.
    const GamePathRecord* path = level->gamePathManager()->getPath_a(p.x, p.z, p.y, reach, reach);
    if (path) {
        // A blocking surface is no place to stand on, and the terrain below it is not asked.
        if (path->pass) p.y = path->height;
    } else if (auto* terrain = dynamic_cast<GameTerrain*>(level->gameObjectManager()->findByName(GameTerrain::UNIQUE_NAME))) {
        const double h = terrain->getHeightAt(p.x, p.z);
        // With a hip length of 50 the reach is 100. From a hand at height 120, terrain at 40 is 80
        // away and is used; terrain at 10 is 110 away and is ignored.
        if (std::isfinite(h) && std::abs(h - p.y) < reach) p.y = h;
    }
    targetUnHoldPosition = p;
}

// Recomputes the spot on each call, so it overwrites targetUnHoldPosition with one that fits the
// present pose.
glm::dvec3& HumanPlayerHoldHandler::getUnHoldDeltaMove(int boneIndex, glm::dvec3& resDeltaMove) {
    computeUnHoldPosition(boneIndex);
    const glm::dvec3 model(humanPlayer_->bodyMesh()->inverseSceneTransform() * glm::dvec4(targetUnHoldPosition, 1.0));
    glm::dvec3 hand(0.0);
    humanPlayer_->skeletonAnimator()->getJointModelPosition(boneIndex, hand);
    resDeltaMove = model - hand;
    return resDeltaMove;
}

// The point in the hand joint's frame where the hold point is to lie, mirrored in x between the
// hands. A bone length of 10 gives r = 4, hence (-4, -1.8, 0) for the left hand and (4, -1.8, 0)
// for the right.
glm::dvec3 HumanPlayerHoldHandler::gripPoint(int boneIndex) const {
    const double r = 0.4 * humanPlayer_->boneLength(boneIndex);
    return glm::dvec3(boneIndex == LHAND ? -r : r, -0.45 * r, 0.0);
}

void HumanPlayerHoldHandler::notifyHold(IHoldableGameObject* holdableGameObject, int boneIndex) {
    if (!holdableGameObject || holdableGameObject->notifyHold()) return;
    wk::Entity* entity = holdableGameObject->getHoldEntity();
    if (!entity) return;
    // Attaching takes it off whatever held it before, another human's hand included.
    humanPlayer_->bodyMesh()->attach(*entity, false, boneIndex);
    // The position must be zero and the rotation set before the local transform is read below.
    // Then p is the hold point's offset from the entity's origin as turned in the hand, and
    // subtracting it from the grip point makes the two meet. With a grip of (-4, -1.8, 0) and p =
    // (1, 2, 0) the entity goes to (-5, -3.8, 0).
    entity->setPosition(glm::dvec3(0.0));
    const auto rotation =
        boneIndex == LHAND ? holdableGameObject->getLHandHoldRotation() : holdableGameObject->getRHandHoldRotation();
    entity->setRotation(rotation.value_or(glm::dvec3(0.0)));
    const glm::dvec3 p = holdPointThrough(*holdableGameObject, *entity, boneIndex, entity->localTransform());
    entity->setPosition(gripPoint(boneIndex) - p);
}

// The object must be non-null and have an entity, which the callers check.
void HumanPlayerHoldHandler::standOnScene(IHoldableGameObject* holdableGameObject, const glm::dvec3& at) const {
    wk::Entity* entity = holdableGameObject->getHoldEntity();
    // Its rotation values stay as they were in the hand, now about the scene's axes.
    humanPlayer_->gameLevel()->scene().attach(*entity);
    entity->setPosition(at);
    glm::dvec3 low(0.0), high(0.0);
    entity->sceneBounds(low, high);
    // Shifts the entity so that its lowest point, not its origin, rests at the given height.
    // Placed at 40 with its bottom at 37, it is raised to 43. The bounds must therefore be read
    // after it has been placed, and without finite bounds the origin stays at the point.
    if (std::isfinite(low.y)) entity->setY(at.y + (at.y - low.y));
}

void HumanPlayerHoldHandler::notifyUnHold(IHoldableGameObject* holdableGameObject, int boneIndex) {
    // The object is told before its entity is checked, so one without an entity still hears of it.
    if (!holdableGameObject || holdableGameObject->notifyUnHold() || !holdableGameObject->getHoldEntity()) return;
    computeUnHoldPosition(boneIndex);
    standOnScene(holdableGameObject, targetUnHoldPosition);
}

void HumanPlayerHoldHandler::notifyThrow(IHoldableGameObject* holdableGameObject, int boneIndex, double tx, double ty,
                                         double tz) {
    if (!holdableGameObject || holdableGameObject->notifyThrow(tx, ty, tz) || !holdableGameObject->getHoldEntity()) return;
    // One coordinate that is not a number is enough to make the throw a plain laying down. The
    // object's own notifyThrow has already received the values as they came.
    if (std::isnan(tx) || std::isnan(ty) || std::isnan(tz)) {
        computeUnHoldPosition(boneIndex);
        standOnScene(holdableGameObject, targetUnHoldPosition);
        return;
    }
    standOnScene(holdableGameObject, glm::dvec3(tx, ty, tz));
}

bool HumanPlayerHoldHandler::inReach(IHoldableGameObject* holdableGameObject, int boneIndex) const {
    glm::dvec3 offset(0.0);
    return glm::length(getHoldDeltaMove(holdableGameObject, boneIndex, offset)) < 2 * humanPlayer_->hipLength();
}

// Offers words only while the spirit controls a target. Laying aside goes before picking up and
// the right hand before the left, so an object in the left hand gives the lay-aside words even if
// the right is free. A hand that holds something is not offered for picking up.
std::optional<std::string> HumanPlayerHoldHandler::getResponseWordsForHoldableGameObject(
    IHoldableGameObject* holdableGameObject) const {
    if (!holdableGameObject) return std::nullopt;
    SpiritPlayer* spirit = humanPlayer_->gameLevel()->gameObjectManager()->getSpiritPlayer();
    if (!spirit || !spirit->controlTarget()) return std::nullopt;
    constexpr int RHAND = HumanSkeletonConst::SKELETONID_RHAND;
    const std::string& name = holdableGameObject->uniqueName();
    if (bHold(holdableGameObject, RHAND)) return Keyword::Right_Hand_Lay_Aside_ + name;
    if (bHold(holdableGameObject, LHAND)) return Keyword::Left_Hand_Lay_Aside_ + name;
    if (!getAnyHolding(RHAND) && inReach(holdableGameObject, RHAND)) return Keyword::Right_Hand_Pick_Up_ + name;
    if (!getAnyHolding(LHAND) && inReach(holdableGameObject, LHAND)) return Keyword::Left_Hand_Pick_Up_ + name;
    return std::nullopt;
}

// Same choice as above but for one given hand, and without asking about the spirit. If that hand
// is full, or empty with the object out of reach, nothing is said.
void HumanPlayerHoldHandler::handleDoSomethingForHoldableGameObject(IHoldableGameObject* holdableGameObject,
                                                                    int boneIndex) {
    if (!holdableGameObject) return;
    const bool bLeft = boneIndex == LHAND;
    std::string words;
    if (bHold(holdableGameObject, boneIndex))
        words = (bLeft ? Keyword::Left_Hand_Lay_Aside_ : Keyword::Right_Hand_Lay_Aside_) + holdableGameObject->uniqueName();
    else if (!getAnyHolding(boneIndex) && inReach(holdableGameObject, boneIndex))
        words = (bLeft ? Keyword::Left_Hand_Pick_Up_ : Keyword::Right_Hand_Pick_Up_) + holdableGameObject->uniqueName();
    else
        return;
    // The string is local, so the pointer is valid only during this call.
    humanPlayer_->humanPlayerInputHandler()->handleWords(&words);
}
