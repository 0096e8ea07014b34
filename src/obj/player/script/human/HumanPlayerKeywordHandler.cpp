/*
 * Carries out one keyword command for a human. handleKeyword takes the parameter from the words,
 * walks a chain of tests in which the first match wins, and hands the work to the motion handler,
 * the movement controller, the input handler, the camera or the spirit. Commands it does not know
 * go to the base class. doSomething can send further words back through the input handler, which
 * may call handleKeyword again before the first call has returned.
 */
#include "obj/player/script/human/HumanPlayerKeywordHandler.h"

#include "game/GameInfoManager.h"
#include "game/GameLevel.h"
#include "game/MainGame.h"
#include "obj/base/IHoldableGameObject.h"
#include "obj/player/script/ScriptPlayerMovementController.h"
#include "obj/player/script/human/HumanPlayer.h"
#include "obj/player/script/human/HumanPlayerCameraHandler.h"
#include "obj/player/script/human/HumanPlayerHoldHandler.h"
#include "obj/player/script/human/HumanPlayerMotionHandler.h"
#include "obj/player/script/human/IHumanPlayerInputHandler.h"
#include "obj/player/script/human/animators/HumanSkeletonConst.h"
#include "obj/player/spirit/SpiritPlayer.h"
#include "obj/system/GameObjectManager.h"
#include "platform/text/Format.h"
#include "say/Keyword.h"

#include <algorithm>
#include <cmath>

namespace {

int jointOf(const std::string& text) { return HumanSkeletonConst::Instance().containBoneID(text); }

bool has(const std::string& words, const char* keyword) { return Keyword::bHasKeywordOf(&words, keyword); }

}  // namespace

HumanPlayerKeywordHandler::HumanPlayerKeywordHandler(HumanPlayer* humanPlayer)
    : ScriptPlayerKeywordHandler(humanPlayer), humanPlayer_(humanPlayer) {}

// Checks for itself that the spirit controls this human, so commands can call it freely: a human
// driven by a replay changes its speed without a message on the player's screen.
void HumanPlayerKeywordHandler::showMessage(const std::string& text) const {
    SpiritPlayer* spirit = humanPlayer_->gameLevel()->gameObjectManager()->getSpiritPlayer();
    if (!spirit || spirit->controlTarget() != humanPlayer_) return;
    if (GameInfoManager* info = humanPlayer_->gameLevel()->game()->gameInfoManager()) info->setRenderDialog(text);
}

// Clears velocity and acceleration together, for both travel and spin; an acceleration left in the
// plan could build the motion up again after the velocity was zeroed.
void HumanPlayerKeywordHandler::stopMover() {
    wk::MoverPlan& p = movementController()->plan();
    p.offsetAcceleration = 0.0;
    p.offsetVelocity = 0.0;
    p.spinAcceleration = glm::dvec3(0.0);
    p.spinVelocity = glm::dvec3(0.0);
}

// Finds something to act on in three steps: the object named in the parameter, else whatever the
// given hand holds, else the hotkey words. The input handler adds the attention target's name to a
// bare command, so the name usually comes from there.
void HumanPlayerKeywordHandler::doSomething(const std::string& param, int handJoint, bool bFirstHotkey) {
    IHumanPlayerInputHandler* input = humanPlayer_->humanPlayerInputHandler();
    GameObjectManager* objects = humanPlayer_->gameLevel()->gameObjectManager();
    FocusableGameObject* target = param.empty() ? nullptr : objects->findByAnyName<FocusableGameObject>(param);
    // Also reached when a name was given but no focusable object answers to it. An empty hand
    // gives null, and the cast keeps it null.
    if (!target) target = dynamic_cast<FocusableGameObject*>(humanPlayer_->humanPlayerHoldHandler()->getAnyHolding(handJoint));
    if (target) {
        // The object's own response goes before picking up or laying aside, so an object with
        // response words is not taken into the hand by this command.
        if (const auto response = target->getResponseWords()) {
            input->handleWords(&*response);
        } else if (auto* holdable = dynamic_cast<IHoldableGameObject*>(target)) {
            humanPlayer_->humanPlayerHoldHandler()->handleDoSomethingForHoldableGameObject(holdable, handJoint);
        }
        // Any target ends the command, even one with neither response nor hold; the hotkey is for
        // the case without a target.
        return;
    }
    // Held as a local copy, so the words stay whole even if performing them replaces the stored
    // hotkey.
    const std::optional<std::string> hotkey = bFirstHotkey ? input->hotkey_c() : input->hotkey_n();
    if (hotkey) input->handleWords(&*hotkey);
}

// The same command scales body speeds in the base mode and joint rates in the others. The labels
// serve the body message alone.
void HumanPlayerKeywordHandler::changeSpeed(double factor, const char* moveLabel, const char* rotateLabel) {
    HumanPlayerMotionHandler* motion = humanPlayer_->humanPlayerMotionHandler();
    if (motion->motionMode() == HumanPlayerMotionHandler::MOTIONMODE_BASE) {
        ScriptPlayerMovementController* mover = movementController();
        // Kept within the limits of the set-speed commands: 9.8 * 1.0625 is 10.4125 and becomes
        // 10. The message reads the values back, so it shows what was really set.
        mover->setMaxMoveVelocity(std::clamp(mover->maxMoveVelocity() * factor, 0.01, 10.0));
        mover->setMaxRotateVelocity(std::clamp(mover->maxRotateVelocity() * factor, 1.0, 1000.0));
        showMessage(std::string(moveLabel) + wk::Format::fixed2(mover->maxMoveVelocity()) + "\n" + rotateLabel +
                    wk::Format::fixed2(mover->maxRotateVelocity()));
        return;
    }
    // Joint rates have no limits, here or when set by number.
    motion->jointMoveRate *= factor;
    motion->jointRotateRate *= factor;
    showMessage("Move Joint Rate to " + wk::Format::fixed2(motion->jointMoveRate) + "\nRotate Joint Rate to " +
                wk::Format::fixed2(motion->jointRotateRate));
}

// True means the keyword was recognised, not that something happened: an unusable parameter is
// passed over quietly and still returns true.
bool HumanPlayerKeywordHandler::handleKeyword(const std::string& words) {
    HumanPlayerMotionHandler* motion = humanPlayer_->humanPlayerMotionHandler();
    IHumanPlayerInputHandler* input = humanPlayer_->humanPlayerInputHandler();
    ScriptPlayerMovementController* mover = movementController();
    SpiritPlayer* spirit = humanPlayer_->gameLevel()->gameObjectManager()->getSpiritPlayer();
    const std::string param = Keyword::getKeywordParam(words);
    // Read once for all commands that want a number. Text that is no number gives NaN, and the
    // speed and rate commands then keep their present value.
    const double number = Keyword::readNumber(param);

    if (has(words, Keyword::Do_Something_1)) {
        // The first command pairs the left hand with hotkey C, the second the right hand with
        // hotkey N.
        doSomething(param, HumanSkeletonConst::SKELETONID_LHAND, true);
    } else if (has(words, Keyword::Do_Something_2)) {
        doSomething(param, HumanSkeletonConst::SKELETONID_RHAND, false);
    } else if (has(words, Keyword::Set_Move_Speed_)) {
        // Out-of-range numbers are drawn to the nearest limit and not refused: 25 sets 10, and 0
        // sets 0.01.
        if (!std::isnan(number)) mover->setMaxMoveVelocity(std::clamp(number, 0.01, 10.0));
    } else if (has(words, Keyword::Set_Rotate_Speed_)) {
        if (!std::isnan(number)) mover->setMaxRotateVelocity(std::clamp(number, 1.0, 1000.0));
    } else if (has(words, Keyword::Set_Move_Joint_Rate_)) {
        if (!std::isnan(number)) motion->jointMoveRate = number;
    } else if (has(words, Keyword::Set_Rotate_Joint_Rate_)) {
        if (!std::isnan(number)) motion->jointRotateRate = number;
    } else if (has(words, Keyword::Switch_FOV)) {
        if (motion->motionMode() == HumanPlayerMotionHandler::MOTIONMODE_BASE)
            humanPlayer_->humanPlayerCameraHandler()->switchViewPointBase();
        else
            humanPlayer_->humanPlayerCameraHandler()->switchViewPointJoint();
    } else if (has(words, Keyword::Change_Face)) {
        if (spirit) spirit->requestToCustomMaterial();
    } else if (has(words, Keyword::Action)) {
        // The body is put into its pose before the spirit is asked, and also when there is no
        // spirit to ask.
        motion->poseForCustomAnim();
        if (spirit) spirit->requestToQuickCustomAnim();
    } else if (has(words, Keyword::Action_Manager)) {
        motion->poseForCustomAnim();
        if (spirit) spirit->requestToCustomAnim();
    } else if (has(words, Keyword::Rotate_Joint_)) {
        const int joint = jointOf(param);
        // The reference joint is left out for rotating and moving alike; it is accepted by the
        // reset of a single joint further down.
        if (joint != HumanSkeletonConst::SKELETONID_REFERENCE) motion->rotateJoint(joint);
    } else if (has(words, Keyword::Move_Joint_By_)) {
        const std::vector<std::string> parts = Keyword::splitList(param);
        // Exactly a bone name and three offsets, as dragJoint writes them; any other count is
        // ignored.
        if (parts.size() == 4) {
            const int joint = jointOf(parts[0]);
            if (joint > 0)
                motion->moveJointBy(joint, Keyword::readNumber(parts[1]), Keyword::readNumber(parts[2]),
                                    Keyword::readNumber(parts[3]));
        }
    } else if (has(words, Keyword::Move_Joint_)) {
        const int joint = jointOf(param);
        if (joint != HumanSkeletonConst::SKELETONID_REFERENCE) motion->moveJoint(joint);
    } else if (has(words, Keyword::Reset_Joint_)) {
        motion->resetJoint(jointOf(param));
    } else if (has(words, Keyword::Reset)) {
        motion->reset();
    } else if (has(words, Keyword::Attach_Control)) {
        input->setAttachControl();
    } else if (has(words, Keyword::Detach_Control)) {
        input->setDetachControl();
    } else if (has(words, Keyword::Active)) {
        motion->activateBody();
    } else if (has(words, Keyword::Pose)) {
        motion->posingBody();
    } else if (has(words, Keyword::Left_Hand_Pick_Up_)) {
        // Both hands share one motion method, so the keyword itself goes along to tell it which
        // hand is meant.
        motion->pickUp(Keyword::Left_Hand_Pick_Up_, param);
    } else if (has(words, Keyword::Right_Hand_Pick_Up_)) {
        motion->pickUp(Keyword::Right_Hand_Pick_Up_, param);
    } else if (has(words, Keyword::Left_Hand_Lay_Aside_)) {
        motion->layAside(Keyword::Left_Hand_Lay_Aside_, param);
    } else if (has(words, Keyword::Right_Hand_Lay_Aside_)) {
        motion->layAside(Keyword::Right_Hand_Lay_Aside_, param);
    } else if (has(words, Keyword::Left_Hand_Throw_Away_)) {
        motion->throwAway(Keyword::Left_Hand_Throw_Away_, param);
    } else if (has(words, Keyword::Right_Hand_Throw_Away_)) {
        motion->throwAway(Keyword::Right_Hand_Throw_Away_, param);
    } else if (has(words, Keyword::Walk)) {
        // Sets the human's own walking speed as the new maximum, without the limits used for typed
        // speeds; the turning speed stays as it was.
        mover->setMaxMoveVelocity(humanPlayer_->walkSpeed);
        showMessage("Speed to walk");
    } else if (has(words, Keyword::Run)) {
        mover->setMaxMoveVelocity(humanPlayer_->runSpeed);
        showMessage("Speed to run");
    } else if (has(words, Keyword::Speed_Increase)) {
        // A step up and a step down do not cancel out exactly: 1.0625 * 0.9375 is 0.99609375, so
        // each such pair leaves the speed slightly lower.
        changeSpeed(1.0625, "Move Speed to ", "Rotate Speed to ");
    } else if (has(words, Keyword::Speed_Decrease)) {
        changeSpeed(0.9375, "Move Body Speed to ", "Rotate Body Speed to ");
    } else if (has(words, Keyword::Move_To_)) {
        // Needs three numbers separated by commas: 1,0,2 walks to that point, while 1,0 or a part
        // that is no number does nothing. Parts after the third are ignored.
        if (param.find(',') != std::string::npos) {
            const std::vector<std::string> parts = Keyword::splitList(param);
            if (parts.size() >= 3) {
                const double x = Keyword::readNumber(parts[0]), y = Keyword::readNumber(parts[1]),
                             z = Keyword::readNumber(parts[2]);
                if (!std::isnan(x) && !std::isnan(y) && !std::isnan(z)) motion->moveTo(x, y, z);
            }
        }
    } else if (has(words, Keyword::Follow_Me_)) {
        motion->followMe(param);
    } else if (has(words, Keyword::Follow_)) {
        motion->follow(param);
    } else if (has(words, Keyword::Stand)) {
        // Momentum is removed before the posture changes, so the human does not go on gliding or
        // turning from an earlier command; sitting does the same.
        stopMover();
        motion->stand();
    } else if (has(words, Keyword::Sit)) {
        stopMover();
        motion->sit();
    } else if (has(words, Keyword::Act_)) {
        if (!param.empty()) motion->act(param);
    } else {
        // The base class has the last word, and its answer is what handleInputWords returns for a
        // keyword run at once.
        return ScriptPlayerKeywordHandler::handleKeyword(words);
    }
    return true;
}
