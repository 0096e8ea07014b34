/*
 * Turns key steps and command words into clips, joint offsets and mover plans for one human.
 * handleOPT acts at once on the keys, while walking, following, reaching and acting are stored as
 * keep-on words in the input handler, and handleKeepOnWords reads them back and advances them a
 * step per call. _motionMode decides whether keys and inertia drive the walking clips or the keys
 * drive the joint in _currentCtrlJointIndex. The methods that start an action on an object write
 * its unique name into the words, so later ticks look the object up again instead of keeping a
 * pointer. handlePhysicsCheck then settles hip height according to the base clip chosen elsewhere.
 */
#include "obj/player/script/human/HumanPlayerMotionHandler.h"
#include "obj/player/script/human/HumanPlayerWords.h"

#include "game/GameLevel.h"
#include "obj/base/FocusableGameObject.h"
#include "obj/player/script/ScriptPlayerMovementController.h"
#include "obj/system/GameObjectManager.h"
#include "platform/scene/Entity.h"
#include "obj/player/script/human/HumanBodyMesh.h"
#include "obj/player/script/human/HumanPlayer.h"
#include "obj/player/script/human/HumanPlayerHoldHandler.h"
#include "obj/base/IHoldableGameObject.h"
#include "animators/GameSkeletonMTNode.h"
#include "obj/player/script/human/IHumanPlayerInputHandler.h"
#include "obj/player/script/human/animators/HumanPlayerSkeletonAnimator.h"
#include "obj/player/script/human/animators/HumanSkeletonConst.h"
#include "path/GamePathManager.h"
#include "obj/player/script/human/animators/HumanPlayerAnimationSet.h"
#include "platform/anim/AnimationNode.h"
#include "platform/anim/AnimationState.h"
#include "platform/anim/SkeletonClipNode.h"
#include "say/Keyword.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

// Scales the IK key step per joint, so one jointMoveRate serves the whole body. Joint 7 moves by
// 4.0 * jointMoveRate * 0.75, which is 3 * jointMoveRate a step, while joint 17 moves by 5 *
// jointMoveRate.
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

// The pointer is dereferenced unchecked, so the human must have its skeleton animator before a
// motion method that uses it is called.
HumanPlayerSkeletonAnimator& HumanPlayerMotionHandler::animator() const { return *humanPlayer_->skeletonAnimator(); }

double HumanPlayerMotionHandler::hipLength() const { return humanPlayer_->hipLength(); }

// The three key pairs become one signed axis each. When both keys of a pair are down, D wins over
// A, S over W and L over J; in BASE mode the raw keys go to the mover instead, which settles such
// pairs itself.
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
        // In FK mode the same three axes are rotation amounts, so no per-joint factor applies
        // here: a rate of 10 gives 0.8 per step around each pressed axis.
        const double step = jointRotateRate * 0.08;
        animator().setDeltaSkelPose_BoneFK_DeltaRotate(_currentCtrlJointIndex, x * step, y * step, z * step);
    }
    // Marks this tick as moved by keys. handleKeepOnWords sees the mark, clears it and returns, so
    // inertia does not move the body a second time; without keys the following call falls back to
    // inertial motion.
    humanPlayer_->humanPlayerInputHandler()->setKeepOnWords(Keyword::_Motion_By_OPT);
}

// Picks the base clip from the mover's present velocities. Clip rates are divided by the hip
// length, so a longer-legged body steps more slowly at the same speed: v = 0.5 with h = 10 plays
// the walk at 50 * 0.5 / 10 = 2.5.
void HumanPlayerMotionHandler::animBySpeed() {
    const wk::MoverPlan& p = humanPlayer_->playerMovementController()->plan();
    const double h = hipLength();
    const double v = p.offsetVelocity;
    const double s = p.spinVelocity.y;
    // The speed limit, not the present speed, chooses between run and walk. A human allowed to run
    // therefore shows the run clip from its first slow step, and only the clip's rate grows with
    // v.
    const double cap = p.maxOffsetVelocity.value_or(humanPlayer_->playerMovementController()->maxMoveVelocity());
    const double heading = p.offsetDirectionX;
    const double side = p.offsetDirectionY;
    if (v > 0) {
        // The directions are compared exactly with the fixed values 0, -90, 90 and 180. With
        // another combination no clip is requested and the base clip stays as it was.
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
    // Reached only without forward velocity. The sign of the spin picks the turning clip, and
    // negating s on the left turn keeps the play rate positive.
    if (s < 0) animator().anim_BaseClip(TURNLEFT, 2.5 * -s / h);
    else if (s > 0) animator().anim_BaseClip(TURNRIGHT, 2.5 * s / h);
    else if (humanPlayer_->humanPlayerInputHandler()->idleOnWords() == Keyword::Sit) animator().anim_BaseClip(SITING, 25 / h);
    else animator().anim_BaseClip(STAND, 25 / h);
}

// Corrects the hip height after posing, and only in BASE mode, so that joints placed by hand in IK
// or FK are left alone. Sitting applies the height that sit() requested; standing keeps the lowest
// joint at a tenth of the hip length, by lifting or by falling.
void HumanPlayerMotionHandler::handlePhysicsCheck() {
    if (_motionMode != MOTIONMODE_BASE) return;
    const wk::AnimationNode* base = animator().getBaseClip();
    if (!base) return;
    HumanPlayerSkeletonAnimator& a = animator();
    const double h = hipLength();
    glm::dvec3 hip(0.0);
    if (base->name() == SITING) {
        // NaN means that no seat height is waiting. The request waits until the sitting clip is
        // the base clip, is compared with the hip once, and is then set back to NaN so later ticks
        // do not pull the hip again.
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
    // Joint 0 is left out; the lowest of the remaining joints decides whether the body floats or
    // sinks, so a hand or knee can carry it as well as a foot.
    for (int j = 1; j < HumanSkeletonConst::JOINT_COUNT; ++j) {
        glm::dvec3 p(0.0);
        a.getJointModelPosition(j, p);
        lowest = std::min(lowest, p.y);
    }
    // The joint centres rest a little above zero: with h = 10 the lowest joint belongs at 1.0. The
    // tolerance of 0.001 below keeps tiny differences from starting a fall or a lift.
    const double ground = 0.1 * h;
    if (std::abs(lowest - ground) < 0.001) {
        bDowning_ = false;
        return;
    }
    // Sinking is corrected at once, without a fall clock. With ground = 1.0 and lowest = 0.4 the
    // hip rises by 0.6; below zero the lift is one ground height for this check.
    if (lowest < ground) {
        bDowning_ = false;
        a.setDeltaSkelPose_BoneIK_DeltaMove_HipNoReverse(0, lowest < 0 ? ground : ground - lowest, 0);
        return;
    }
    const int now = humanPlayer_->gameLevel()->levelTime();
    // The first check above the ground only starts the clock. Nothing drops until more than
    // FALL_HANG has passed, so a short rise of the lowest joint does not make the body fall.
    if (!bDowning_) {
        bDowning_ = true;
        downingLevelTime_ = now;
        return;
    }
    const int t = now - downingLevelTime_ - FALL_HANG;
    if (t <= 0) return;
    // Distance fallen in one 40 ms step, taken as the mean of the speeds at its start and end. For
    // t = 100 that is 0.5 * (0.1 + 0.14) * GRAVITY * 0.04 = 0.0048 * GRAVITY.
    const double drop = 0.5 * (GRAVITY * t / 1000.0 + GRAVITY * (t + 40) / 1000.0) * 40.0 / 1000.0;
    if (lowest - drop > ground) {
        a.setDeltaSkelPose_BoneIK_DeltaMove_HipNoReverse(0, -drop, 0);
        return;
    }
    // The next drop would reach or pass the ground, so the hip moves by exactly the remaining gap.
    // The next check that finds the body within the tolerance clears bDowning_.
    a.setDeltaSkelPose_BoneIK_DeltaMove_HipNoReverse(0, ground - lowest, 0);
    checkFootPoseOnGround();
}

// Called once the body has landed, to take the posing offset off a foot that carries it. Heights
// are gathered first, so resetting one foot cannot change the judgement of the other.
void HumanPlayerMotionHandler::checkFootPoseOnGround() {
    HumanPlayerSkeletonAnimator& a = animator();
    double y[HumanSkeletonConst::JOINT_COUNT] = {};
    for (int j = 1; j < HumanSkeletonConst::JOINT_COUNT; ++j) {
        glm::dvec3 p(0.0);
        a.getJointModelPosition(j, p);
        y[j] = p.y;
    }
    // A foot rests when none of joints 1 to 19, apart from itself and the one given as other, lies
    // lower. Equal heights still count as resting.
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

// Clearing the words stops a walk or reach in progress. The next handleKeepOnWords call puts
// inertial motion in their place, but without animBySpeed, since the mode is no longer BASE.
void HumanPlayerMotionHandler::posingBody() {
    _motionMode = MOTIONMODE_IK;
    humanPlayer_->humanPlayerInputHandler()->setKeepOnWords(nullptr);
}

// An index of -1 means that no joint was named: the previously chosen joint stays and only the
// mode changes. The same holds for rotateJoint.
void HumanPlayerMotionHandler::moveJoint(int jointIndex) {
    if (jointIndex != -1) _currentCtrlJointIndex = jointIndex;
    _motionMode = MOTIONMODE_IK;
}

void HumanPlayerMotionHandler::rotateJoint(int jointIndex) {
    if (jointIndex != -1) _currentCtrlJointIndex = jointIndex;
    _motionMode = MOTIONMODE_FK;
}

// Moves the joint immediately and makes it the current one, but leaves _motionMode as it is. Later
// key steps therefore act on this joint only if the mode is already IK or FK.
void HumanPlayerMotionHandler::moveJointBy(int jointIndex, double deltaX, double deltaY, double deltaZ) {
    if (jointIndex == -1) return;
    _currentCtrlJointIndex = jointIndex;
    animator().setDeltaSkelPose_BoneIK_DeltaMove(jointIndex, deltaX, deltaY, deltaZ);
}

// Joint 0 stands for the whole pose and clears the offsets of the entire skeleton, while -1, no
// joint, does nothing.
void HumanPlayerMotionHandler::resetJoint(int jointIndex) {
    if (jointIndex == -1) return;
    if (jointIndex == 0) animator().resetDeltaSkelPose();
    else animator().resetDeltaSkelPoseOfJoint(jointIndex);
}

// Drops the pose offsets and the running action but does not touch _motionMode, so a body in IK or
// FK mode stays in it.
void HumanPlayerMotionHandler::reset() {
    animator().resetDeltaSkelPose();
    humanPlayer_->humanPlayerInputHandler()->setKeepOnWords(nullptr);
}

// Replaces the running action with inertial motion, so remaining velocity is still played out. The
// idle words take effect in animBySpeed once both forward and spin velocity are gone.
void HumanPlayerMotionHandler::stand() {
    IHumanPlayerInputHandler* input = humanPlayer_->humanPlayerInputHandler();
    input->setKeepOnWords(Keyword::_Motion_By_Inertial);
    activateBody();
    input->setIdleOnWords(Keyword::Stand);
}

// Chooses the sitting idle clip and looks for a seat under the body. The height found is only
// stored here; handlePhysicsCheck applies it when the sitting clip has become the base clip.
void HumanPlayerMotionHandler::sit() {
    IHumanPlayerInputHandler* input = humanPlayer_->humanPlayerInputHandler();
    input->setKeepOnWords(Keyword::_Motion_By_Inertial);
    activateBody();
    input->setIdleOnWords(Keyword::Sit);
    const double h = hipLength();
    glm::dvec3 hip(0.0);
    animator().getJointModelPosition(HumanSkeletonConst::SKELETONID_HIP, hip);
    // The seat is looked for behind the hip, since the body faces +z in model space, as _moveTo
    // also assumes. With h = 10 the probe lies 3.82 behind the hip joint.
    const glm::dvec3 probeModel = hip - glm::dvec3(0, 0, 0.382 * h);
    const glm::dmat4& scene = humanPlayer_->bodyMesh()->sceneTransform();
    const glm::dvec3 probe(scene * glm::dvec4(probeModel, 1.0));
    const double seat = humanPlayer_->gameLevel()->gamePathManager()->checkForTargetY(probe.x, probe.z, probe.y, h, h);
    // No seat was found near the probe. The request is cleared as well, so a height from an
    // earlier sit cannot be applied to this one.
    if (std::isnan(seat)) {
        _requestSitHeight = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    // The seat height is known in scene space but the hip is compared in model space, so the point
    // goes back through the inverse transform. With h = 10 and a seat at model height 4 the hip is
    // asked to go to 4 + 1 = 5.
    const glm::dvec3 onSeat(probe.x, seat, probe.z);
    const glm::dvec3 back(humanPlayer_->bodyMesh()->inverseSceneTransform() * glm::dvec4(onSeat, 1.0));
    _requestSitHeight = back.y + 0.1 * h;
}

// Leaves BASE mode during a custom animation, so inertial motion does not choose walking clips and
// handlePhysicsCheck does not shift the hip. Pair it with notifyCustomAnimCompleted: a second call
// in between would save IK instead of the mode from before.
void HumanPlayerMotionHandler::poseForCustomAnim() {
    motionmodeBeforeCustomAnim_ = _motionMode;
    if (_motionMode == MOTIONMODE_BASE) _motionMode = MOTIONMODE_IK;
}

// The mode is restored before act runs, so the follow-up clip starts in the mode the human had
// earlier. A cancelled animation starts no follow-up.
void HumanPlayerMotionHandler::notifyCustomAnimCompleted(bool bCancel, const std::string* toPlayAnim) {
    _motionMode = motionmodeBeforeCustomAnim_;
    if (!bCancel && toPlayAnim) act(*toPlayAnim);
}

namespace {

using humanwords::paramOf;
using humanwords::readNumbers;

bool contains(const std::string& words, const char* keyword) { return words.find(keyword) != std::string::npos; }

}  // namespace

// Runs one step of the stored action. The keywords are tested in a fixed order and the first one
// found acts; an action ends by setting the words to null, after which the next call falls back to
// inertial motion.
void HumanPlayerMotionHandler::handleKeepOnWords() {
    IHumanPlayerInputHandler* input = humanPlayer_->humanPlayerInputHandler();
    const std::string* words = input->keepOnWords();
    if (words && *words == Keyword::_Motion_By_OPT) {
        // The key step of this tick already moved the body.
        input->setKeepOnWords(nullptr);
        return;
    }
    if (!words) {
        input->setKeepOnWords(Keyword::_Motion_By_Inertial);
        words = input->keepOnWords();
    }
    // This refers to the string behind the handler's pointer, not to a copy. Read what is needed
    // from it before calling setKeepOnWords; the branches return after changing the words for that
    // reason.
    const std::string& w = *words;
    constexpr int L = HumanSkeletonConst::SKELETONID_LHAND, R = HumanSkeletonConst::SKELETONID_RHAND;
    if (contains(w, Keyword::Left_Hand_Pick_Up_)) return reachTick(w, L, true, false);
    if (contains(w, Keyword::Right_Hand_Pick_Up_)) return reachTick(w, R, true, false);
    if (contains(w, Keyword::Left_Hand_Lay_Aside_)) return reachTick(w, L, false, false);
    if (contains(w, Keyword::Right_Hand_Lay_Aside_)) return reachTick(w, R, false, false);
    if (contains(w, Keyword::Left_Hand_Throw_Away_)) return reachTick(w, L, false, true);
    if (contains(w, Keyword::Right_Hand_Throw_Away_)) return reachTick(w, R, false, true);
    if (contains(w, Keyword::Move_To_)) {
        double p[3] = {0, 0, 0};
        if (readNumbers(paramOf(w), p, 3) == 3 && _moveTo(p[0], p[1], p[2])) input->setKeepOnWords(nullptr);
        return;
    }
    if (contains(w, Keyword::_Motion_By_Inertial)) {
        humanPlayer_->playerMovementController()->moveByInertial();
        if (_motionMode == MOTIONMODE_BASE) animBySpeed();
        return;
    }
    if (contains(w, Keyword::Follow_)) {
        const char* param = paramOf(w);
        // The distance follows the last comma, so a name that contains commas is still read whole:
        // "a,b,2" gives the name "a,b" and the distance 2.
        const char* comma = std::strrchr(param, ',');
        if (!comma) return;
        followName_.assign(param, comma);
        double distance = 0;
        if (readNumbers(comma + 1, &distance, 1) != 1) return;
        GameObject* o = humanPlayer_->gameLevel()->gameObjectManager()->findByName(followName_);
        auto* focusable = dynamic_cast<IFocusable*>(o);
        wk::Entity* target = focusable ? focusable->getFocusEntity() : nullptr;
        if (!target) return;
        const glm::dvec3 at = target->scenePosition();
        // The result is ignored on purpose of the action: following does not end on arrival, and
        // the human sets off again when the target moves away.
        _moveTo(at.x, at.y, at.z, distance);
        return;
    }
    if (contains(w, Keyword::Act_)) actTick(w);
}

// Plays the reach clip prepared by pickUp, layAside or throwAway and tells the hold handler at one
// moment of it. Before that moment it only plays; at or after the clip's end it clears the words.
void HumanPlayerMotionHandler::reachTick(const std::string& w, int handJoint, bool bPickUp, bool bThrow) {
    IHumanPlayerInputHandler* input = humanPlayer_->humanPlayerInputHandler();
    HumanPlayerSkeletonAnimator& a = animator();
    GameSkeletonMTNode* clip = a.boneMoveToNode();
    // The freshly built clip becomes the base clip at once: a crossfade would blur the reach.
    a.anim_BaseClip(clip->name(), HumanPlayerSkeletonAnimator::NONE, HumanPlayerSkeletonAnimator::NONE, false);
    const wk::AnimationState* state = a.getAnimationState(*clip);
    // Times are rounded to whole numbers so the moment can be tested with ==, which makes the hold
    // change fire on one tick. With D = 800 a reach acts at T = 400; a throw with durations 200
    // and 300 acts at T = 500.
    const long T = state ? std::lround(state->time()) : 0;
    const long D = std::lround(clip->totalDuration());
    const auto& durations = clip->durations();
    // A throw lets go as the hand arrives at its second pose; a reach takes or puts down in the
    // middle of the hold at the reaching pose.
    const bool bMoment = bThrow ? durations.size() >= 2 && T == static_cast<long>(durations[0]) + durations[1] : 2 * T == D;
    if (!bMoment) {
        if (T >= D) input->setKeepOnWords(nullptr);
        return;
    }
    const char* param = paramOf(w);
    const char* comma = bThrow ? std::strchr(param, ',') : nullptr;
    // Only throw words carry numbers after the name, so only there does the name stop at the first
    // comma. Pick-up and lay-aside words are taken as a name to their end.
    holdName_.assign(param, comma ? comma : param + std::strlen(param));
    GameObject* found = humanPlayer_->gameLevel()->gameObjectManager()->findByName(holdName_);
    auto* holdable = dynamic_cast<IHoldableGameObject*>(found);
    if (!holdable) return;  // gone meanwhile: the clip still plays to its end
    HumanPlayerHoldHandler* hold = humanPlayer_->humanPlayerHoldHandler();
    // What left the hand meanwhile (another human took it) is not this hand's to let go.
    if (!bPickUp && !hold->bHold(holdable, handJoint)) return;
    if (!bThrow) {
        if (bPickUp) hold->notifyHold(holdable, handJoint);
        else hold->notifyUnHold(holdable, handJoint);
        return;
    }
    // The aimed throw needs all three numbers; with fewer, or none, the object is thrown without a
    // target.
    double target[3] = {0, 0, 0};
    if (comma && readNumbers(comma + 1, target, 3) == 3) hold->notifyThrow(holdable, handJoint, target[0], target[1], target[2]);
    else hold->notifyThrow(holdable, handJoint);
}

namespace {

// Only the start of the keyword is looked at, and whatever does not begin with the left hand's
// prefix counts as the right hand.
int handOf(const std::string& keyword) {
    return keyword.find("[left hand") == 0 ? HumanSkeletonConst::SKELETONID_LHAND : HumanSkeletonConst::SKELETONID_RHAND;
}

// Two throw steps of collar, shoulder, forearm and hand for each hand; the right hand's mirror
// the left's (x kept, y and z negated).
const std::vector<HumanPlayerSkeletonAnimator::BoneRotateStep>& throwSteps(int handJoint) {
    static const auto build = [](bool bRight) {
        static constexpr double L[2][4][3] = {
            {{-14.232962440525935, -16.36139068554043, -4.012338465610731},
             {-60.376463418258595, 82.5476419081679, 35.16600797893373},
             {-0.9271409939981266, 100.11936088551913, -1.1945638436743717},
             {-13.40579653693648, 2.1701421498934157, 0.30065607255343957}},
            {{-6.722374506383103, -16.340546720872897, 0.3065097038147366},
             {-20.33690953419137, 67.1042901361614, 74.03539028745071},
             {-0.9271409939980941, 5.9038999764252775, -1.19456384367436},
             {-13.405796536936487, 2.1701421498934157, -0.9833203970731611}},
        };
        std::vector<HumanPlayerSkeletonAnimator::BoneRotateStep> steps(2);
        // Four joints in a row belong to each arm: 4 to 7 on the left, 8 to 11 on the right. The
        // first step's y of 82.5 degrees for joint 5 thus becomes -82.5 for joint 9.
        const int first = bRight ? 8 : 4;
        for (int s = 0; s < 2; ++s) {
            for (int j = 0; j < 4; ++j) {
                const double k = bRight ? -1.0 : 1.0;
                const glm::dvec3 e(L[s][j][0], k * L[s][j][1], k * L[s][j][2]);
                steps[static_cast<std::size_t>(s)].joints.push_back(first + j);
                steps[static_cast<std::size_t>(s)].targets.push_back(HumanSkeletonConst::fromEuler(e * (M_PI / 180.0)));
            }
        }
        return steps;
    };
    // Both lists are built on the first call and live as long as the program, so the returned
    // reference stays valid.
    static const auto left = build(false), right = build(true);
    return handJoint == HumanSkeletonConst::SKELETONID_LHAND ? left : right;
}

}  // namespace

// Writes the words that reachTick reads back. They carry the object's unique name rather than the
// name the user gave, because reachTick looks it up with findByName. The clip must be set before
// this call, as the next tick starts playing it.
void HumanPlayerMotionHandler::startHoldAction(const std::string& keyword, const IHoldableGameObject& holdable,
                                               const char* rest) {
    const std::string words = keyword + holdable.uniqueName() + rest;
    humanPlayer_->humanPlayerInputHandler()->setKeepOnWords(words.c_str());
    activateBody();
}

void HumanPlayerMotionHandler::pickUp(const std::string& keyword, const std::string& toPickUpNN) {
    if (toPickUpNN.empty()) return;
    auto* holdable = humanPlayer_->gameLevel()->gameObjectManager()->findByAnyName<IHoldableGameObject>(toPickUpNN);
    if (!holdable) return;
    const int hand = handOf(keyword);
    humanPlayer_->humanPlayerHoldHandler()->getHoldDeltaMove(holdable, hand, deltaScratch_);
    if (animator().setClip_BoneMoveTo_DeltaMove(hand, deltaScratch_, 0) < 0) return;  // out of reach
    startHoldAction(keyword, *holdable);
}

// A missing or unknown name falls back to whatever the hand holds. A name that is found but is not
// in this hand ends the call without a fallback.
void HumanPlayerMotionHandler::layAside(const std::string& keyword, const std::string& toLayAsideNN) {
    HumanPlayerHoldHandler* hold = humanPlayer_->humanPlayerHoldHandler();
    const int hand = handOf(keyword);
    IHoldableGameObject* holdable =
        toLayAsideNN.empty() ? nullptr
                             : humanPlayer_->gameLevel()->gameObjectManager()->findByAnyName<IHoldableGameObject>(toLayAsideNN);
    if (!holdable) holdable = hold->getAnyHolding(hand);
    if (!holdable || !hold->bHold(holdable, hand)) return;
    hold->getUnHoldDeltaMove(hand, deltaScratch_);
    if (animator().setClip_BoneMoveTo_DeltaMove(hand, deltaScratch_, 0) < 0) return;
    startHoldAction(keyword, *holdable);
}

// Accepts a name, three coordinates, or a name followed by three coordinates. Other part counts
// leave both name and target unset, so the hand throws what it holds without aiming.
void HumanPlayerMotionHandler::throwAway(const std::string& keyword, const std::string& toThrowAwayNN) {
    const std::vector<std::string> parts = toThrowAwayNN.empty() ? std::vector<std::string>{} : Keyword::splitList(toThrowAwayNN);
    std::string name;
    double target[3] = {std::nan(""), std::nan(""), std::nan("")};
    if (parts.size() == 1 || parts.size() == 4) name = parts[0];
    if (parts.size() == 3 || parts.size() == 4) {
        const std::size_t first = parts.size() - 3;
        for (std::size_t i = 0; i < 3; ++i) target[i] = Keyword::readNumber(parts[first + i]);
    }
    HumanPlayerHoldHandler* hold = humanPlayer_->humanPlayerHoldHandler();
    const int hand = handOf(keyword);
    IHoldableGameObject* holdable =
        name.empty() ? nullptr : humanPlayer_->gameLevel()->gameObjectManager()->findByAnyName<IHoldableGameObject>(name);
    if (!holdable) holdable = hold->getAnyHolding(hand);
    if (!holdable || !hold->bHold(holdable, hand)) return;
    animator().setClip_BoneMoveTo_TargetRotate_a(throwSteps(hand));
    char rest[96] = "";
    // A target counts only when all three coordinates are finite; otherwise rest stays empty and
    // reachTick throws without one. %.17g keeps the doubles exact through the text, and three of
    // them with commas need at most 75 characters.
    if (std::isfinite(target[0]) && std::isfinite(target[1]) && std::isfinite(target[2]))
        std::snprintf(rest, sizeof rest, ",%.17g,%.17g,%.17g", target[0], target[1], target[2]);
    startHoldAction(keyword, *holdable, rest);
}

namespace {

// Returns null for an unknown name, for a node that is not a skeleton clip and for a clip without
// frames, so callers need one test.
const wk::SkeletonClipNode* playableClip(const HumanPlayerSkeletonAnimator& a, const std::string& name) {
    const auto* clip = dynamic_cast<const wk::SkeletonClipNode*>(a.humanAnimationSet()->getNode(name));
    return clip && !clip->frames().empty() ? clip : nullptr;
}

}  // namespace

// Reads the words written by act, "name,speed" with an optional cycle mark at the end, and plays
// the clip until its scaled length has passed. A clip that has become unplayable ends the action.
void HumanPlayerMotionHandler::actTick(const std::string& w) {
    IHumanPlayerInputHandler* input = humanPlayer_->humanPlayerInputHandler();
    const bool bAutoCycle = contains(w, Keyword::Param_Auto_Cycle);
    const char* param = paramOf(w);
    const char* end = w.c_str() + w.size();
    // Cuts off the cycle mark and the comma before it, so that the backward search finds the comma
    // in front of the speed. This relies on act writing the mark last.
    if (bAutoCycle) end -= std::strlen(Keyword::Param_Auto_Cycle) + 1;
    const char* comma = end - 1;
    while (comma > param && *comma != ',') --comma;
    double speed = 0;
    if (comma <= param || readNumbers(comma + 1, &speed, 1) != 1 || !(speed > 0)) {
        // A speed of 0 or less has no play length: the action ends without playing.
        input->setKeepOnWords(nullptr);
        return;
    }
    actName_.assign(param, comma);
    HumanPlayerSkeletonAnimator& a = animator();
    const wk::SkeletonClipNode* clip = playableClip(a, actName_);
    if (!clip) {
        input->setKeepOnWords(nullptr);
        return;
    }
    a.anim_BaseClip(actName_, speed);
    wk::AnimationState* state = a.getAnimationStateByName(actName_);
    if (!state) return;
    // The clip's length shrinks with speed: a total of 3000 at speed 2 is over at time 1500. Until
    // then the words stay and the next tick continues.
    if (state->time() < static_cast<int>(clip->totalDuration() / speed)) return;
    if (bAutoCycle) {
        // Cycling keeps the words and moves the state's offset to the present time, so the next
        // round is counted from here.
        state->setOffset(a.absoluteTime());
        a.deltaUpdate(0);
    } else {
        input->setKeepOnWords(nullptr);
    }
}

// Takes a clip name with options in braces and stores it as keep-on words for actTick. "Wave{2}"
// becomes the name "Wave" with speed 2; without a number the speed is 1. If no playable clip has
// the name, the running action is left untouched.
void HumanPlayerMotionHandler::act(const std::string& param) {
    const bool bAutoCycle = param.find(Keyword::Param_Auto_Cycle) != std::string::npos;
    double speed = 1;
    std::string name = param;
    for (;;) {
        const std::size_t open = name.find('{');
        if (open == std::string::npos) break;
        const std::size_t close = name.find('}', open);
        if (close == std::string::npos) break;
        const std::string group = name.substr(open + 1, close - open - 1);
        const char c = group.empty() ? '\0' : group[0];
        // Only groups that begin like a number can set the speed, and the last valid one wins. An
        // overflowing number such as 1e999 is not finite and is ignored. Each closed group is cut
        // from the name, whether it was used or not.
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+') {
            char* numberEnd = nullptr;
            const double v = std::strtod(group.c_str(), &numberEnd);
            if (numberEnd != group.c_str() && std::isfinite(v)) speed = v;
        }
        name.erase(open, close - open + 1);
    }
    HumanPlayerSkeletonAnimator& a = animator();
    if (!playableClip(a, name)) return;
    char number[40];
    std::snprintf(number, sizeof number, ",%.17g", speed);
    std::string words = std::string(Keyword::Act_) + name + number;
    if (bAutoCycle) words += std::string(",") + Keyword::Param_Auto_Cycle;
    humanPlayer_->humanPlayerInputHandler()->setKeepOnWords(words.c_str());
    if (!(speed > 0)) return;  // ends on its next tick without playing
    // Moving the offset to now lets a clip that was played before begin again instead of counting
    // from its earlier start.
    if (wk::AnimationState* state = a.getAnimationStateByName(name)) {
        state->setOffset(a.absoluteTime());
        state->setSpeed(speed);
    }
}

// One step towards a point: turn until nearly facing it, then go forward. Returns true when the
// goal is reached or close, which ends a Move_To_ action. Only horizontal distance counts, so a
// goal at another height can still be reached.
bool HumanPlayerMotionHandler::_moveTo(double tPX, double tPY, double tPZ, double tDis) {
    ScriptPlayerMovementController* mover = humanPlayer_->playerMovementController();
    wk::MoverPlan& plan = mover->plan();
    plan.offsetDirectionX = 0;
    plan.offsetDirectionY = 0;
    wk::SceneNode* body = mover->node();
    const glm::dvec3 from = body->scenePosition();
    const glm::dvec3 to(tPX, tPY, tPZ);
    const double h = std::hypot(to.x - from.x, to.z - from.z);
    // Within the wanted distance both velocities are zeroed directly, without a mover step, and
    // animBySpeed then falls through to the sitting or standing clip.
    if (h < tDis) {
        plan.offsetAcceleration = 0;
        plan.spinAcceleration.y = 0;
        plan.offsetVelocity = 0;
        plan.spinVelocity.y = 0;
        animBySpeed();
        return true;
    }
    // The fourth component 0 makes this a direction, so only the body's turn and scale affect it,
    // not its position. In this space +z is ahead, and a local offset of (1, 0, 1) gives an angle
    // of 45 degrees.
    const glm::dvec3 local(humanPlayer_->bodyMesh()->inverseSceneTransform() * glm::dvec4(to - from, 0.0));
    const double a = std::atan2(local.x, local.z);
    // The largest turn of one 0.04 step, in radians: a maximum rate of 90 gives 3.6 degrees, about
    // 0.063. A smaller remaining angle is closed by setting the rotation directly, since
    // accelerating the spin would swing past it.
    const double m = mover->maxRotateVelocity() * 0.04 * M_PI / 180.0;
    if (std::abs(a) < m) {
        plan.spinAcceleration.y = 0;
        plan.spinVelocity.y = 0;
        body->setRotationY(body->rotation().y + a * 180.0 / M_PI);
        // Close means within four times the maximum move velocity plus tDis: 0.2 and 1 give 1.8.
        // There a moving body brakes, and true is returned.
        const bool bNear = 4 * mover->maxMoveVelocity() + tDis > h;
        if (bNear) plan.offsetAcceleration = plan.offsetVelocity > 0 ? -mover->moveAcceleration() : mover->moveAcceleration();
        else plan.offsetAcceleration = mover->moveAcceleration();
        mover->moveByPlan();
        animBySpeed();
        return bNear;
    }
    // Still too far off the heading: the spin accelerates to the side of the target, and the
    // result is false so that the action goes on.
    plan.spinAcceleration.y = a > 0 ? mover->rotateAcceleration() : -mover->rotateAcceleration();
    mover->moveByPlan();
    animBySpeed();
    return false;
}

void HumanPlayerMotionHandler::moveTo(double x, double y, double z) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%s%.17g,%.17g,%.17g", Keyword::Move_To_, x, y, z);
    humanPlayer_->humanPlayerInputHandler()->setKeepOnWords(buffer);
    activateBody();
}

// Builds the words for following from "name" or "name,distance". Without a usable distance the
// present gap from the given point is kept. Returns false and leaves out untouched when the name
// is empty or yields no focus entity.
bool HumanPlayerMotionHandler::followWords(const std::string& param, const glm::dvec3& from, std::string& out) const {
    if (param.empty()) return false;
    const std::size_t comma = param.find(',');
    const std::string name = param.substr(0, comma);
    double distance = std::numeric_limits<double>::quiet_NaN();
    if (comma != std::string::npos) distance = Keyword::readNumber(std::string_view(param).substr(comma + 1));
    auto* focusable = humanPlayer_->gameLevel()->gameObjectManager()->findByAnyName<FocusableGameObject>(name);
    wk::Entity* target = focusable ? focusable->getFocusEntity() : nullptr;
    if (!target) return false;
    if (std::isnan(distance)) distance = glm::length(target->scenePosition() - from);
    char number[40];
    std::snprintf(number, sizeof number, ",%.17g", distance);
    out = std::string(Keyword::Follow_) + focusable->uniqueName() + number;
    return true;
}

void HumanPlayerMotionHandler::follow(const std::string& param) {
    std::string words;
    if (!followWords(param, humanPlayer_->playerMovementController()->node()->scenePosition(), words)) return;
    humanPlayer_->humanPlayerInputHandler()->setKeepOnWords(words.c_str());
    activateBody();
}

// The reverse of follow: the named human gets the words and walks, with this human's unique name
// as the target. A human is not allowed to follow itself, so its own name does nothing.
void HumanPlayerMotionHandler::followMe(const std::string& param) {
    if (param.empty()) return;
    const std::size_t comma = param.find(',');
    auto* other = humanPlayer_->gameLevel()->gameObjectManager()->findByAnyName<HumanPlayer>(param.substr(0, comma));
    if (!other || other == humanPlayer_) return;
    // The gap is kept between the two bodies; the other human follows this one.
    double distance = std::numeric_limits<double>::quiet_NaN();
    if (comma != std::string::npos) distance = Keyword::readNumber(std::string_view(param).substr(comma + 1));
    if (std::isnan(distance))
        distance = glm::length(humanPlayer_->playerMovementController()->node()->scenePosition() -
                               other->playerMovementController()->node()->scenePosition());
    char number[40];
    std::snprintf(number, sizeof number, ",%.17g", distance);
    const std::string words = std::string(Keyword::Follow_) + humanPlayer_->uniqueName() + number;
    other->humanPlayerInputHandler()->setKeepOnWords(words.c_str());
    other->humanPlayerMotionHandler()->activateBody();
}
