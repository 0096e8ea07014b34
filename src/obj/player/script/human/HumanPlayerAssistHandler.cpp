/*
 * Hangs the level's shared markers on one human's body and takes them off again, following its
 * focus usage, motion mode and current words. Focus changes go through notifyCheckFocusUsage,
 * which clears up for a human not under control and leaves a controlled one to actOnTimeTick. That
 * tick redraws the name tag, picks the marker for the motion mode and then places the sign post.
 * actOnBirth has to run first, with the body mesh built, because the tick does nothing without the
 * joints mesh. Since the markers are shared, removal goes through a check that they hang on this
 * body.
 */
#include "obj/player/script/human/HumanPlayerAssistHandler.h"

#include "game/GameLevel.h"
#include "materials/GameMaterial.h"
#include "materials/GameMaterialManager.h"
#include "obj/player/script/human/HumanBodyMesh.h"
#include "obj/player/script/human/HumanPlayer.h"
#include "obj/player/script/human/HumanPlayerMotionHandler.h"
#include "obj/player/script/human/HumanPlayerWords.h"
#include "obj/player/script/human/IHumanPlayerInputHandler.h"
#include "obj/player/script/human/animators/HumanPlayerSkeletonAnimator.h"
#include "obj/system/GOCommonElement.h"
#include "obj/system/GameObjectManager.h"
#include "platform/scene/BoundingVolume.h"
#include "platform/scene/Mesh.h"
#include "say/Keyword.h"

HumanPlayerAssistHandler::HumanPlayerAssistHandler(HumanPlayer* humanPlayer) : humanPlayer_(humanPlayer) {}

HumanPlayerAssistHandler::~HumanPlayerAssistHandler() = default;

// Null when the manager's common element is missing or of another type, so callers test the result
// before touching a marker.
GOCommonElement* HumanPlayerAssistHandler::common() const {
    return dynamic_cast<GOCommonElement*>(humanPlayer_->gameLevel()->gameObjectManager()->getGOCommonElement());
}

// Needs a finished body mesh, while the skeleton and the animator may be absent. The joints mesh
// borrows the body's skeleton and joint matrices instead of computing its own.
void HumanPlayerAssistHandler::actOnBirth(wk::Geometry* jointsGeometry) {
    HumanBodyMesh* body = humanPlayer_->bodyMesh();
    jointsMesh_ = std::make_unique<wk::Mesh>(jointsGeometry, humanPlayer_->gameLevel()->gameMaterialManager()->getMat_HumanPlayerJoints(),
                                             nullptr, static_cast<FocusableGameObject*>(humanPlayer_));
    if (body->skeleton()) jointsMesh_->setSkeleton(body->skeleton());
    if (HumanPlayerSkeletonAnimator* animator = humanPlayer_->skeletonAnimator()) {
        // The markers follow the animated and posed joints.
        animator->addMesh(jointsMesh_.get());
        jointsMesh_->setJointModelMatrices(body->jointModelMatrices());
    }
    jointsMesh_->fitBounds(wk::BoundingVolume::Kind::Sphere);
    jointsMesh_->setVisible(false);
    body->attach(*jointsMesh_);
}

wk::Geometry* HumanPlayerAssistHandler::jointsGeometry() const { return jointsMesh_ ? jointsMesh_->geometry() : nullptr; }

// The joint has to match too: a marker on this body but at the previous joint counts as not hung,
// so the tick moves it when the controlled joint changes. Joint -1 stands for the body itself.
bool HumanPlayerAssistHandler::bOnBody(const wk::Mesh* marker, int joint) const {
    return marker && marker->parent() == humanPlayer_->bodyMesh() && marker->parentJoint() == joint;
}

// A marker that hangs on another human is left alone; without the parent test, one human losing
// focus would strip the marker from the one now using it.
void HumanPlayerAssistHandler::takeOff(wk::Mesh* marker) const {
    if (marker && marker->parent() == humanPlayer_->bodyMesh()) marker->removeFromParent();
}

void HumanPlayerAssistHandler::notifyCheckFocusUsage() {
    const int usage = humanPlayer_->focusUsage();
    // The focus logic has just drawn the tag afresh.
    controlTagColour_ = 0;
    // Under control, the next tick decides about joints and markers. The colour reset above has to
    // come before this return: 0 equals neither control colour, so that tick draws the tag.
    if (usage == FocusableGameObject::FOCUSUSAGE_CONTROL) return;
    if (jointsMesh_) jointsMesh_->setVisible(usage == FocusableGameObject::FOCUSUSAGE_ATTENTION);
    if (GOCommonElement* markers = common()) {
        takeOff(markers->cross3DCircle());
        takeOff(markers->cross3DArrow());
        takeOff(markers->crystal3DBall());
        takeOff(markers->signPost());
    }
}

void HumanPlayerAssistHandler::actOnTimeTick() {
    if (humanPlayer_->focusUsage() != FocusableGameObject::FOCUSUSAGE_CONTROL || !jointsMesh_) return;
    GOCommonElement* markers = common();
    if (!markers) return;
    HumanBodyMesh& body = *humanPlayer_->bodyMesh();

    const bool bAttached = humanPlayer_->humanPlayerInputHandler()->controlMode() == IHumanPlayerInputHandler::CONTROLMODE_ATTACH;
    const std::uint32_t colour = bAttached ? CONTROL_ATTACHED_COLOUR : CONTROL_DETACHED_COLOUR;
    // The tag's pixels only change with the colour; drawing text each tick would allocate.
    if (colour != controlTagColour_) {
        markers->writeLabel(markers->labelControl(), humanPlayer_->nickName(), colour, true);
        controlTagColour_ = colour;
    }

    const HumanPlayerMotionHandler* motion = humanPlayer_->humanPlayerMotionHandler();
    const int ctrlJoint = motion->currentCtrlJointIndex();
    // Each case takes off the two markers it does not use, so a mode change leaves no arrows,
    // rings or ball behind from the mode before.
    switch (motion->motionMode()) {
        case HumanPlayerMotionHandler::MOTIONMODE_IK:
            jointsMesh_->setVisible(true);
            takeOff(markers->cross3DCircle());
            takeOff(markers->crystal3DBall());
            if (wk::Mesh* arrow = markers->cross3DArrow(); arrow && !bOnBody(arrow, ctrlJoint)) {
                // Position only, so the arrows follow the joint's place but do not turn with it.
                body.attach(*arrow, false, ctrlJoint, wk::ParentMode::PositionOnly);
                // Set once, when hung: the arrows keep the body's heading of that moment.
                arrow->setRotation(body.rotation());
            }
            break;
        case HumanPlayerMotionHandler::MOTIONMODE_FK:
            jointsMesh_->setVisible(true);
            takeOff(markers->cross3DArrow());
            takeOff(markers->crystal3DBall());
            if (wk::Mesh* circle = markers->cross3DCircle(); circle && !bOnBody(circle, ctrlJoint))
                body.attach(*circle, false, ctrlJoint);
            break;
        default:
            // A request lasts one tick. With joint 5 requested, this tick shows the joints and
            // hangs the ball on joint 5, then resets to -1; the next tick hides both unless the
            // request is repeated. In the IK and FK modes the request is not consumed and waits
            // for the base mode.
            if (requestShowJointIndex_ >= 0) {
                jointsMesh_->setVisible(true);
                if (wk::Mesh* ball = markers->crystal3DBall(); ball && !bOnBody(ball, requestShowJointIndex_)) {
                    body.attach(*ball, false, requestShowJointIndex_);
                    ball->setPosition(glm::dvec3(0.0));
                }
                requestShowJointIndex_ = -1;
            } else {
                jointsMesh_->setVisible(false);
                takeOff(markers->crystal3DBall());
            }
            takeOff(markers->cross3DCircle());
            takeOff(markers->cross3DArrow());
            break;
    }
    placeSignPost(*markers);
}

// Runs in every motion mode, as it depends only on the words the input handler keeps on. Once
// those are gone or hold no move target, the post comes off.
void HumanPlayerAssistHandler::placeSignPost(GOCommonElement& markers) {
    wk::Mesh* signPost = markers.signPost();
    if (!signPost) return;
    const std::string* words = humanPlayer_->humanPlayerInputHandler()->keepOnWords();
    if (!words || words->find(Keyword::Move_To_) == std::string::npos) {
        takeOff(signPost);
        return;
    }
    HumanBodyMesh& body = *humanPlayer_->bodyMesh();
    if (!bOnBody(signPost, -1)) body.attach(*signPost);
    double p[3] = {0.0, 0.0, 0.0};
    humanwords::readNumbers(humanwords::paramOf(*words), p, 3);
    // Placed on the scene point every tick, so it stays there while the body walks to it.
    scratchPoint_ = glm::dvec3(body.inverseSceneTransform() * glm::dvec4(p[0], p[1], p[2], 1.0));
    signPost->setPosition(scratchPoint_);
}

// The joints mesh is this handler's own and needs no rescue here, unlike the labels and markers
// that belong to the level.
void HumanPlayerAssistHandler::actOnDeath() {
    GOCommonElement* markers = common();
    if (!markers) return;
    takeOff(markers->labelAttention());
    takeOff(markers->labelWatch());
    takeOff(markers->labelControl());
    takeOff(markers->signPost());
    takeOff(markers->crystal3DBall());
    takeOff(markers->cross3DArrow());
    takeOff(markers->cross3DCircle());
}
