#include "obj/player/script/human/HumanPlayerMotionHandler.h"

#include "game/GameLevel.h"
#include "obj/player/script/ScriptPlayerMovementController.h"
#include "obj/player/script/human/HumanBodyMesh.h"
#include "obj/player/script/human/HumanPlayer.h"
#include "obj/player/script/human/IHumanPlayerInputHandler.h"
#include "obj/player/script/human/animators/HumanPlayerSkeletonAnimator.h"
#include "obj/player/script/human/animators/HumanSkeletonConst.h"
#include "path/GamePathManager.h"
#include "platform/anim/AnimationNode.h"
#include "say/Keyword.h"

#include <algorithm>
#include <cmath>

namespace {

// Made once: the per-tick clip calls take names without building them.
const std::string STAND = "anim_human_stand";
const std::string SITING = "anim_human_siting";
const std::string WALK = "anim_human_walk";
const std::string FEMALEWALK = "anim_human_femalewalk";
const std::string RUN = "anim_human_run";
const std::string LEFTWALK = "anim_human_leftwalk";
const std::string RIGHTWALK = "anim_human_rightwalk";
const std::string BACKWARDWALK = "anim_human_backwardwalk";
const std::string TURNLEFT = "anim_human_turnleft";
const std::string TURNRIGHT = "anim_human_turnright";

double ikStepFactor(int joint) {
    switch (joint) {
    case 3: return 0.25;
    case 5:
    case 9: return 0.5;
    case 7:
    case 11: return 0.75;
    case 17:
    case 20: return 1.25;
    default: return 1.0;
    }
}

}  // namespace

HumanPlayerSkeletonAnimator& HumanPlayerMotionHandler::animator() const { return *humanPlayer_->skeletonAnimator(); }

double HumanPlayerMotionHandler::hipLength() const { return humanPlayer_->hipLength(); }

void HumanPlayerMotionHandler::handleOPT(bool bWDown, bool bADown, bool bSDown, bool bDDown, bool bJDown, bool bLDown) {
    const double x = bDDown ? 1.0 : (bADown ? -1.0 : 0.0);
    const double y = bSDown ? -1.0 : (bWDown ? 1.0 : 0.0);
    const double z = bLDown ? -1.0 : (bJDown ? 1.0 : 0.0);
    if (_motionMode == MOTIONMODE_BASE) {
        humanPlayer_->playerMovementController()->moveByOpt(bWDown, bSDown, bADown, bDDown, false, false, bJDown, bLDown);
        animBySpeed();
    } else if (_motionMode == MOTIONMODE_IK) {
        const double step = 4.0 * jointMoveRate * ikStepFactor(_currentCtrlJointIndex);
        animator().setDeltaSkelPose_BoneIK_DeltaMove(_currentCtrlJointIndex, x * step, y * step, z * step);
    } else {
        const double step = jointRotateRate * 0.08;
        animator().setDeltaSkelPose_BoneFK_DeltaRotate(_currentCtrlJointIndex, x * step, y * step, z * step);
    }
    humanPlayer_->humanPlayerInputHandler()->setKeepOnWords(Keyword::_Motion_By_OPT);
}

void HumanPlayerMotionHandler::animBySpeed() {
    const wk::MoverPlan& p = humanPlayer_->playerMovementController()->plan();
    const double h = hipLength();
    const double v = p.offsetVelocity;
    const double s = p.spinVelocity.y;
    const double cap = p.maxOffsetVelocity.value_or(humanPlayer_->playerMovementController()->maxMoveVelocity());
    const double heading = p.offsetDirectionX;
    const double side = p.offsetDirectionY;
    if (v > 0) {
        if (heading == 0 && side == 0) {
            if (cap >= humanPlayer_->runSpeed) animator().anim_BaseClip(RUN, 25 * v / h);
            else if (humanPlayer_->bFemale) animator().anim_BaseClip(FEMALEWALK, 50 * v / h);
            else animator().anim_BaseClip(WALK, 50 * v / h);
        } else if (heading == 0 && side == -90) {
            animator().anim_BaseClip(LEFTWALK, 100 * v / h);
        } else if (heading == 0 && side == 90) {
            animator().anim_BaseClip(RIGHTWALK, 100 * v / h);
        } else if (heading == 180) {
            animator().anim_BaseClip(BACKWARDWALK, 100 * v / h);
        }
        return;
    }
    if (s < 0) animator().anim_BaseClip(TURNLEFT, 2.5 * -s / h);
    else if (s > 0) animator().anim_BaseClip(TURNRIGHT, 2.5 * s / h);
    else if (humanPlayer_->humanPlayerInputHandler()->idleOnWords() == Keyword::Sit) animator().anim_BaseClip(SITING, 25 / h);
    else animator().anim_BaseClip(STAND, 25 / h);
}

void HumanPlayerMotionHandler::handlePhysicsCheck() {
    if (_motionMode != MOTIONMODE_BASE) return;
    const wk::AnimationNode* base = animator().getBaseClip();
    if (!base) return;
    HumanPlayerSkeletonAnimator& a = animator();
    const double h = hipLength();
    glm::dvec3 hip(0.0);
    if (base->name() == SITING) {
        if (!std::isnan(_requestSitHeight)) {
            a.getJointModelPosition(HumanSkeletonConst::SKELETONID_HIP, hip);
            if (std::abs(hip.y - _requestSitHeight) > 0.001)
                a.setDeltaSkelPose_BoneIK_DeltaMove_HipNoReverse(0, _requestSitHeight - hip.y, 0);
        }
        _requestSitHeight = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    if (base->name() != STAND) return;
    double lowest = std::numeric_limits<double>::infinity();
    for (int j = 1; j < HumanSkeletonConst::JOINT_COUNT; ++j) {
        glm::dvec3 p(0.0);
        a.getJointModelPosition(j, p);
        lowest = std::min(lowest, p.y);
    }
    const double ground = 0.1 * h;
    if (std::abs(lowest - ground) < 0.001) {
        bDowning_ = false;
        return;
    }
    if (lowest < ground) {
        bDowning_ = false;
        a.setDeltaSkelPose_BoneIK_DeltaMove_HipNoReverse(0, lowest < 0 ? ground : ground - lowest, 0);
        return;
    }
    const int now = humanPlayer_->gameLevel()->levelTime();
    if (!bDowning_) {
        bDowning_ = true;
        downingLevelTime_ = now;
        return;
    }
    const int t = now - downingLevelTime_ - FALL_HANG;
    if (t <= 0) return;
    const double drop = 0.5 * (GRAVITY * t / 1000.0 + GRAVITY * (t + 40) / 1000.0) * 40.0 / 1000.0;
    if (lowest - drop > ground) {
        a.setDeltaSkelPose_BoneIK_DeltaMove_HipNoReverse(0, -drop, 0);
        return;
    }
    a.setDeltaSkelPose_BoneIK_DeltaMove_HipNoReverse(0, ground - lowest, 0);
    checkFootPoseOnGround();
}

void HumanPlayerMotionHandler::checkFootPoseOnGround() {
    HumanPlayerSkeletonAnimator& a = animator();
    double y[HumanSkeletonConst::JOINT_COUNT] = {};
    for (int j = 1; j < HumanSkeletonConst::JOINT_COUNT; ++j) {
        glm::dvec3 p(0.0);
        a.getJointModelPosition(j, p);
        y[j] = p.y;
    }
    const auto rests = [&](int foot, int other) {
        for (int j = 1; j <= 19; ++j)
            if (j != foot && j != other && y[foot] > y[j]) return false;
        return true;
    };
    const bool bRight = rests(HumanSkeletonConst::SKELETONID_RFOOT, HumanSkeletonConst::SKELETONID_LFOOT);
    const bool bLeft = rests(HumanSkeletonConst::SKELETONID_LFOOT, HumanSkeletonConst::SKELETONID_LFOOT);
    if (bRight) a.resetDeltaSkelPoseOfJoint(HumanSkeletonConst::SKELETONID_RFOOT);
    if (bLeft) a.resetDeltaSkelPoseOfJoint(HumanSkeletonConst::SKELETONID_LFOOT);
}

void HumanPlayerMotionHandler::posingBody() {
    _motionMode = MOTIONMODE_IK;
    humanPlayer_->humanPlayerInputHandler()->setKeepOnWords(nullptr);
}

void HumanPlayerMotionHandler::moveJoint(int jointIndex) {
    if (jointIndex != -1) _currentCtrlJointIndex = jointIndex;
    _motionMode = MOTIONMODE_IK;
}

void HumanPlayerMotionHandler::rotateJoint(int jointIndex) {
    if (jointIndex != -1) _currentCtrlJointIndex = jointIndex;
    _motionMode = MOTIONMODE_FK;
}

void HumanPlayerMotionHandler::moveJointBy(int jointIndex, double deltaX, double deltaY, double deltaZ) {
    if (jointIndex == -1) return;
    _currentCtrlJointIndex = jointIndex;
    animator().setDeltaSkelPose_BoneIK_DeltaMove(jointIndex, deltaX, deltaY, deltaZ);
}

void HumanPlayerMotionHandler::resetJoint(int jointIndex) {
    if (jointIndex == -1) return;
    if (jointIndex == 0) animator().resetDeltaSkelPose();
    else animator().resetDeltaSkelPoseOfJoint(jointIndex);
}

void HumanPlayerMotionHandler::reset() {
    animator().resetDeltaSkelPose();
    humanPlayer_->humanPlayerInputHandler()->setKeepOnWords(nullptr);
}

void HumanPlayerMotionHandler::stand() {
    IHumanPlayerInputHandler* input = humanPlayer_->humanPlayerInputHandler();
    input->setKeepOnWords(Keyword::_Motion_By_Inertial);
    activateBody();
    input->setIdleOnWords(Keyword::Stand);
}

void HumanPlayerMotionHandler::sit() {
    IHumanPlayerInputHandler* input = humanPlayer_->humanPlayerInputHandler();
    input->setKeepOnWords(Keyword::_Motion_By_Inertial);
    activateBody();
    input->setIdleOnWords(Keyword::Sit);
    const double h = hipLength();
    glm::dvec3 hip(0.0);
    animator().getJointModelPosition(HumanSkeletonConst::SKELETONID_HIP, hip);
    const glm::dvec3 probeModel = hip - glm::dvec3(0, 0, 0.382 * h);
    const glm::dmat4& scene = humanPlayer_->bodyMesh()->sceneTransform();
    const glm::dvec3 probe(scene * glm::dvec4(probeModel, 1.0));
    const double seat = humanPlayer_->gameLevel()->gamePathManager()->checkForTargetY(probe.x, probe.z, probe.y, h, h);
    if (std::isnan(seat)) {
        _requestSitHeight = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    const glm::dvec3 onSeat(probe.x, seat, probe.z);
    const glm::dvec3 back(humanPlayer_->bodyMesh()->inverseSceneTransform() * glm::dvec4(onSeat, 1.0));
    _requestSitHeight = back.y + 0.1 * h;
}

void HumanPlayerMotionHandler::poseForCustomAnim() {
    motionmodeBeforeCustomAnim_ = _motionMode;
    if (_motionMode == MOTIONMODE_BASE) _motionMode = MOTIONMODE_IK;
}

void HumanPlayerMotionHandler::notifyCustomAnimCompleted(bool bCancel, const std::string* toPlayAnim) {
    _motionMode = motionmodeBeforeCustomAnim_;
    if (!bCancel && toPlayAnim) act(*toPlayAnim);
}

void HumanPlayerMotionHandler::handleKeepOnWords() {
    IHumanPlayerInputHandler* input = humanPlayer_->humanPlayerInputHandler();
    const std::string* words = input->keepOnWords();
    if (words && *words == Keyword::_Motion_By_OPT) {
        // The key step of this tick already moved the body.
        input->setKeepOnWords(nullptr);
        return;
    }
    // No action coasts. The other actions come with the human's actions and do nothing yet.
    if (words && words->find(Keyword::_Motion_By_Inertial) == std::string::npos) return;
    humanPlayer_->playerMovementController()->moveByInertial();
    if (_motionMode == MOTIONMODE_BASE) animBySpeed();
}
