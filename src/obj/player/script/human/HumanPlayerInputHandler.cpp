/*
 * Live input goes in one way and comes out another: pokes become words for the say manager,
 * handleInputWords and handleGameOpt write words and held keys into the level's input script, and
 * actOnTimeTick reads them back and performs them. Keywords outside the script list skip that road
 * and run at once from handleInputWords. Two states steer the reading side: bAcceptScriptInput_
 * opens it between a start and an end mark, and controlMode_ decides whether held keys count. What
 * the tick reads ends in handleWords, which keeps it as hotkey words, passes it to the keyword
 * handler or has the human say it.
 */
#include "obj/player/script/human/HumanPlayerInputHandler.h"

#include "game/GameInfoManager.h"
#include "game/GameLevel.h"
#include "game/MainGame.h"
#include "gamepad/GamepadManager.h"
#include "obj/base/FocusableGameObject.h"
#include "obj/base/IHoldableGameObject.h"
#include "obj/player/script/ScriptPlayerSayWordsHandler.h"
#include "obj/player/script/human/HumanBodyMesh.h"
#include "obj/player/script/human/HumanPlayer.h"
#include "obj/player/script/human/HumanPlayerAssistHandler.h"
#include "obj/player/script/human/HumanPlayerCameraHandler.h"
#include "obj/player/script/human/HumanPlayerFaceHandler.h"
#include "obj/player/script/human/HumanPlayerHoldHandler.h"
#include "obj/player/script/human/HumanPlayerKeywordHandler.h"
#include "obj/player/script/human/HumanPlayerMotionHandler.h"
#include "obj/player/script/human/animators/HumanPlayerAnimationSet.h"
#include "obj/player/script/human/animators/HumanPlayerSkeletonAnimator.h"
#include "obj/player/script/human/animators/HumanSkeletonConst.h"
#include "obj/player/spirit/SpiritPlayer.h"
#include "obj/system/GameObjectManager.h"
#include "platform/anim/SkeletonClipNode.h"
#include "platform/scene/Camera.h"
#include "platform/scene/PickResult.h"
#include "say/GameSayManager.h"
#include "say/Keyword.h"
#include "script/GameScriptManager.h"
#include "utils/QORUtils.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <string_view>
#include <array>
#include <cmath>
#include <cstdio>

namespace {

// Keywords that are written into the input script and performed by the tick. A keyword missing
// here is run immediately by handleInputWords and leaves no words in the script, so a new command
// that a replay must repeat belongs in this list. The array size must grow with it.
constexpr std::array<const char*, 32> SCRIPT_KEYWORDS = {
    Keyword::Set_Move_Joint_Rate_,  Keyword::Set_Rotate_Joint_Rate_, Keyword::Move_Joint_,
    Keyword::Move_Joint_By_,        Keyword::Rotate_Joint_,          Keyword::Reset_Joint_,
    Keyword::Reset,                 Keyword::Active,                 Keyword::Pose,
    Keyword::Move_To_,              Keyword::Follow_,                Keyword::Follow_Me_,
    Keyword::Left_Hand_Pick_Up_,    Keyword::Right_Hand_Pick_Up_,    Keyword::Left_Hand_Lay_Aside_,
    Keyword::Right_Hand_Lay_Aside_, Keyword::Left_Hand_Throw_Away_,  Keyword::Right_Hand_Throw_Away_,
    Keyword::Walk,                  Keyword::Run,                    Keyword::Switch_FOV,
    Keyword::Attach_Control,        Keyword::Detach_Control,         Keyword::Set_Move_Speed_,
    Keyword::Set_Rotate_Speed_,     Keyword::Speed_Increase,         Keyword::Speed_Decrease,
    Keyword::Stand,                 Keyword::Sit,                    Keyword::Do_Something_1,
    Keyword::Do_Something_2,        Keyword::Act_};

// Words that name the attention target when they name nothing themselves.
constexpr std::array<const char*, 8> TARGET_KEYWORDS = {
    Keyword::Left_Hand_Pick_Up_, Keyword::Right_Hand_Pick_Up_, Keyword::Left_Hand_Lay_Aside_, Keyword::Right_Hand_Lay_Aside_,
    Keyword::Follow_,            Keyword::Follow_Me_,          Keyword::Do_Something_1,       Keyword::Do_Something_2};

// Built on the first call and shared by all humans. The 43 slots are 3 leading quick words, 38
// fixed commands and 2 closing quick words; getReferenceCommand_v writes by index, so a longer
// command table needs a larger list here.
std::vector<std::string>& commandList() {
    static std::vector<std::string> list(43);
    return list;
}

// After an erase the search resumes at the same position, because the following text has moved up
// into it; two marks standing side by side are both removed. The mark must not be empty, since an
// empty one would be found again without end.
void removeAll(std::string& text, std::string_view mark) {
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) text.erase(at, mark.size());
}

}  // namespace

// Ten slots are made up front because getQuickWords_v assigns by index and does not grow the list.
std::vector<std::string> HumanPlayerInputHandler::Key_Quick_Words_v(10);

// False as well when the level has no spirit, so a human without one shows no control messages and
// leaves the camera projection alone.
bool HumanPlayerInputHandler::bControlTarget() const {
    SpiritPlayer* spirit = humanPlayer_->gameLevel()->gameObjectManager()->getSpiritPlayer();
    return spirit && spirit->controlTarget() == humanPlayer_;
}

// Does not check who is controlled; setAttachControl and setDetachControl test that before
// calling. Without an info manager the text is dropped.
void HumanPlayerInputHandler::showMessage(const std::string& text) const {
    if (GameInfoManager* info = humanPlayer_->gameLevel()->game()->gameInfoManager()) info->setRenderDialog(text);
}

// The switching slots offer the state the human or level is not in, so choosing the word toggles
// it. A detached, standing human in the base mode is offered attach, sit and pose. The returned
// list is shared, so a call for another human changes what an earlier caller still refers to.
const std::vector<std::string>& HumanPlayerInputHandler::getQuickWords_v() {
    GameLevel* level = humanPlayer_->gameLevel();
    std::vector<std::string>& q = Key_Quick_Words_v;
    q[0] = controlMode_ == CONTROLMODE_DETACH ? Keyword::Attach_Control : Keyword::Detach_Control;
    q[1] = idleOnWords_ == Keyword::Stand ? Keyword::Sit : Keyword::Stand;
    // Every mode other than the base one, IK included, gets the word that leads back to the active
    // body.
    q[2] = humanPlayer_->humanPlayerMotionHandler()->motionMode() == HumanPlayerMotionHandler::MOTIONMODE_BASE ? Keyword::Pose
                                                                                                             : Keyword::Active;
    q[3] = Keyword::Speed_Increase;
    q[4] = Keyword::Speed_Decrease;
    q[5] = Keyword::Change_Face;
    q[6] = Keyword::Action;
    q[7] = level->bLevelPaused() ? Keyword::Resume : Keyword::Pause;
    q[8] = level->bLevelTimeStopped() ? Keyword::Time_In : Keyword::Time_Stop;
    q[9] = Keyword::Free_;
    return q;
}

// Refreshes the shared quick words first, then copies from them, so the switching commands match
// the present state. Slots 0 to 2 come from there, 3 to 40 from the fixed table, and 41 and 42
// from there again.
const std::vector<std::string>& HumanPlayerInputHandler::getReferenceCommand_v() {
    const std::vector<std::string>& q = getQuickWords_v();
    std::vector<std::string>& c = commandList();
    static constexpr std::array<const char*, 38> MIDDLE = {
        Keyword::Change_Face,          Keyword::Action,                  Keyword::Action_Manager,
        Keyword::Remove_Future_Control, Keyword::Switch_FOV,             Keyword::Move_To_,
        Keyword::Follow_,              Keyword::Follow_Me_,              Keyword::Walk,
        Keyword::Run,                  Keyword::Set_Move_Speed_,         Keyword::Set_Rotate_Speed_,
        Keyword::Move_Joint_,          Keyword::Set_Move_Joint_Rate_,    Keyword::Rotate_Joint_,
        Keyword::Set_Rotate_Joint_Rate_, Keyword::Reset_Joint_,          Keyword::Reset,
        Keyword::Left_Hand_Pick_Up_,   Keyword::Right_Hand_Pick_Up_,     Keyword::Left_Hand_Lay_Aside_,
        Keyword::Right_Hand_Lay_Aside_, Keyword::Left_Hand_Throw_Away_,  Keyword::Right_Hand_Throw_Away_,
        Keyword::Video,                Keyword::Picture,                 Keyword::Story,
        Keyword::Speed_Increase,       Keyword::Speed_Decrease,          Keyword::Set_Camera_Move_Speed_,
        Keyword::Set_Camera_Rotate_Speed_, Keyword::Control_,            Keyword::Watch_,
        Keyword::Attention_,           Keyword::Free_,                   Keyword::Replay,
        Keyword::Level_Increase,       Keyword::Level_Decrease};
    for (std::size_t i = 0; i < 3; ++i) c[i] = q[i];
    for (std::size_t i = 0; i < MIDDLE.size(); ++i) c[3 + i] = MIDDLE[i];
    // Just the pause and time words are still needed: the quick words for speed, face, action and
    // free already stand in the fixed table.
    c[41] = q[7];
    c[42] = q[8];
    return c;
}

// Decides between recording and running at once in handleInputWords. Plain speech also gives false
// here, which is why that caller tests for the absence of a keyword separately.
bool HumanPlayerInputHandler::bHasScriptKeyword(const std::string& words) const {
    for (const char* k : SCRIPT_KEYWORDS)
        if (Keyword::bHasKeywordOf(&words, k)) return true;
    return false;
}

// Opening the script leaves the human detached, so held keys stay without effect until attach
// words are performed. The mode is set directly, without the message and camera release of
// setDetachControl.
void HumanPlayerInputHandler::handleStartInputScript() {
    controlMode_ = CONTROLMODE_DETACH;
    bAcceptScriptInput_ = true;
}

// The mode changes for whichever human performs the words, since a replay can drive one the player
// does not control. The message and the camera belong to the player's view and follow the
// controlled human alone.
void HumanPlayerInputHandler::setDetachControl() {
    controlMode_ = CONTROLMODE_DETACH;
    if (bControlTarget()) {
        showMessage("Detach Control");
        humanPlayer_->humanPlayerCameraHandler()->releaseProjectionHumanPlayer();
    }
}

// Mirror of setDetachControl: the mode is set unconditionally, while the message and the camera
// projection depend on being the control target.
void HumanPlayerInputHandler::setAttachControl() {
    controlMode_ = CONTROLMODE_ATTACH;
    if (bControlTarget()) {
        showMessage("Attach Control");
        humanPlayer_->humanPlayerCameraHandler()->initProjectionHumanPlayer();
    }
}

// One step of the human, in a fixed order: words, held keys, continuing actions, physics check,
// then the script marks. Words come before keys, so attach or detach words already decide whether
// the keys of the same tick count.
void HumanPlayerInputHandler::actOnTimeTick() {
    GameScriptManager* script = humanPlayer_->gameLevel()->gameScriptManager();
    const std::string& name = humanPlayer_->uniqueName();
    const std::string* read = script->getInputScriptSayForNow(name);
    // A copy: the words may replace the event they came from.
    if (read) tickWords_.assign(*read);
    const std::string* w = read ? &tickWords_ : nullptr;
    HumanPlayerMotionHandler* motion = humanPlayer_->humanPlayerMotionHandler();
    // This gate covers words and keys, not the marks below. Otherwise a closed human could not
    // read the start mark that opens it.
    if (bAcceptScriptInput_) {
        handleWords(w);
        if (controlMode_ == CONTROLMODE_ATTACH) {
            const bool bW = script->bInputScriptOptDownForNow(name, 0);
            const bool bA = script->bInputScriptOptDownForNow(name, 1);
            const bool bS = script->bInputScriptOptDownForNow(name, 2);
            const bool bD = script->bInputScriptOptDownForNow(name, 3);
            const bool bJ = script->bInputScriptOptDownForNow(name, 5);
            const bool bL = script->bInputScriptOptDownForNow(name, 7);
            // The motion handler hears about keys just when at least one is down; a tick with none
            // held makes no call.
            if (bW || bA || bS || bD || bJ || bL) motion->handleOPT(bW, bA, bS, bD, bJ, bL);
        }
    }
    // Both run on every tick, even with script input closed, so an action already under way goes
    // on after control has ended.
    motion->handleKeepOnWords();
    motion->handlePhysicsCheck();
    if (!w) return;
    // The mark that stands last decides when one event holds both.
    const std::size_t start = w->rfind(Keyword::_Start_Input_Script);
    // Marks are weighed after the words, so they take effect from the next tick: words sharing an
    // event with a start mark are not performed if input was closed, while words sharing one with
    // an end mark still are if it was open. With end at position 0 and start at 12, the start
    // wins.
    const std::size_t end = w->rfind(Keyword::_End_Input_Script);
    if (start != std::string::npos && (end == std::string::npos || start > end)) handleStartInputScript();
    else if (end != std::string::npos) handleEndInputScript();
}

// Rebuilt on each call from the populated sentences followed by one act sentence per custom
// animation, so newly added clips show up. The returned reference is refilled by the next call.
// Without an animator just the populated sentences remain.
const std::vector<std::string>& HumanPlayerInputHandler::getReferenceSentence_v() {
    sentences_.assign(populatedSentences_.begin(), populatedSentences_.end());
    if (HumanPlayerSkeletonAnimator* animator = humanPlayer_->skeletonAnimator())
        for (const auto& clip : animator->humanAnimationSet()->customAnim_v())
            sentences_.push_back(std::string(Keyword::Act_) + clip->name());
    return sentences_;
}

// Answers whether getReferenceSentence_v would list the sentence, without building that list. The
// two must keep the same composition: a new source of sentences there needs a test here too.
bool HumanPlayerInputHandler::bHoldsReferenceSentence(const std::string& sentence) const {
    if (std::find(populatedSentences_.begin(), populatedSentences_.end(), sentence) != populatedSentences_.end()) return true;
    const std::string_view act = Keyword::Act_;
    if (sentence.compare(0, act.size(), act) != 0) return false;
    // What follows the act prefix must equal a clip name in full. For a clip named wave, the
    // prefix plus wave is held, and the prefix plus wav is not.
    const std::string_view clipName = std::string_view(sentence).substr(act.size());
    if (HumanPlayerSkeletonAnimator* animator = humanPlayer_->skeletonAnimator())
        for (const auto& clip : animator->humanAnimationSet()->customAnim_v())
            if (clip->name() == clipName) return true;
    return false;
}

// Replaces the earlier sentences with a copy; null leaves none. The act sentences are unaffected,
// as they are derived from the clips.
void HumanPlayerInputHandler::populateSentence(const std::vector<std::string>* sentences) {
    if (sentences) populatedSentences_ = *sentences;
    else populatedSentences_.clear();
}

// Writes the start or end mark into the script and also applies it directly, so the state is right
// now and a replay finds the same turn. Being the control target opens the input. A human that is
// not the target but still carries the control usage is closed; in other cases nothing changes.
void HumanPlayerInputHandler::notifyCheckFocusUsage() {
    GameScriptManager* script = humanPlayer_->gameLevel()->gameScriptManager();
    if (bControlTarget()) {
        script->markStartInputScriptForSayForNow(humanPlayer_->uniqueName());
        handleStartInputScript();
    } else if (humanPlayer_->focusUsage() == FocusableGameObject::FOCUSUSAGE_CONTROL) {
        script->markEndInputScriptForSayForNow(humanPlayer_->uniqueName());
        handleEndInputScript();
    }
}

// Sorts the words now held by the say manager: speech and script keywords are written for the tick
// to perform, other keywords are carried out here. With no words, null is handed to the script.
bool HumanPlayerInputHandler::handleInputWords() {
    GameLevel* level = humanPlayer_->gameLevel();
    const std::string* input = level->gameSayManager()->inputWords();
    GameScriptManager* script = level->gameScriptManager();
    const std::string& name = humanPlayer_->uniqueName();
    if (!input) {
        script->updateInputScriptForSayForNow(name, nullptr);
        return true;
    }
    // Worked on as a copy, because a target name may be appended and the say manager's own words
    // should stay as given.
    scratchWords_ = *input;
    for (const char* k : TARGET_KEYWORDS) {
        // A keyword that already names something is left alone. With the attention on an object
        // called cup, a bare pick-up keyword becomes that keyword followed by cup, and this
        // completed form is what gets recorded, so a replay does not depend on where the attention
        // is then. At most one name is added.
        if (!Keyword::bHasKeywordOf(&scratchWords_, k) || !Keyword::getKeywordParam(scratchWords_).empty()) continue;
        SpiritPlayer* spirit = level->gameObjectManager()->getSpiritPlayer();
        if (FocusableGameObject* attention = spirit ? spirit->attentionTarget() : nullptr) scratchWords_ += attention->uniqueName();
        break;
    }
    if (!Keyword::bHasKeyword(&scratchWords_) || bHasScriptKeyword(scratchWords_)) {
        script->updateInputScriptForSayForNow(name, &scratchWords_);
        return true;
    }
    // The script gets null for this moment, as these words are not part of it. The result is the
    // keyword handler's answer, so it can be false for a keyword nobody takes.
    script->updateInputScriptForSayForNow(name, nullptr);
    return humanPlayer_->humanPlayerKeywordHandler()->handleKeyword(scratchWords_);
}

// Held keys are written into the script just while attached, matching the tick, which reads them
// in that mode alone. Nothing moves here; the tick does that.
bool HumanPlayerInputHandler::handleGameOpt() {
    if (controlMode_ != CONTROLMODE_ATTACH) return false;
    humanPlayer_->gameLevel()->gameScriptManager()->updateInputScriptForOptForNow(humanPlayer_->uniqueName());
    return true;
}

double HumanPlayerInputHandler::jointPickSize() { return QORUtils::getBtnSize(); }

// Every joint is projected to view coordinates and compared with the point. Joints that give no
// scene position are skipped, and one hidden behind another object can still be found, because
// nothing tests for cover.
int HumanPlayerInputHandler::findJointAt(double x, double y) const {
    GameLevel* level = humanPlayer_->gameLevel();
    const HumanPlayerSkeletonAnimator* animator = humanPlayer_->skeletonAnimator();
    const double w = level->viewWidth(), h = level->viewHeight();
    const double limit = jointPickSize();
    int best = -1;
    double bestDistance = limit;
    for (int j = 0; j < HumanSkeletonConst::JOINT_COUNT; ++j) {
        glm::dvec3 scene(0.0);
        if (!animator->getSceneSkeletonTranslation(j, *humanPlayer_->bodyMesh(), scene)) continue;
        const glm::dvec3 ndc = level->camera().project(scene);
        // Projected coordinates from -1 to 1 become view coordinates from 0 to the full size: 0.5
        // on a view 800 wide gives (1 + 0.5) * 800 / 2 = 600. dragJoint uses the inverse, so the
        // two must change together.
        const double px = (1 + ndc.x) * w / 2, py = (1 + ndc.y) * h / 2;
        // The larger of the two axis distances makes the catching area a square. With a button
        // size of 40 it reaches just under 40 to each side, and on a tie the lower joint index
        // stays.
        const double distance = std::max(std::abs(px - x), std::abs(py - y));
        if (distance < bestDistance) {
            bestDistance = distance;
            best = j;
        }
    }
    return best;
}

// The order of tests decides what a tap means: the human's own body first, then a focusable
// object, then the reference joint, and last a plain surface to walk to.
std::optional<std::string> HumanPlayerInputHandler::tapWordsActive(double x, double y) {
    GameLevel* level = humanPlayer_->gameLevel();
    wk::PickResult pick;
    const bool bHit = level->getViewClickCollision(pick);
    auto* owner = bHit ? dynamic_cast<GameObject*>(pick.owner) : nullptr;
    if (owner && owner == static_cast<GameObject*>(humanPlayer_))
        return std::string(controlMode_ == CONTROLMODE_DETACH ? Keyword::Attach_Control : Keyword::Detach_Control);
    if (auto* focusable = dynamic_cast<FocusableGameObject*>(owner)) {
        SpiritPlayer* spirit = level->gameObjectManager()->getSpiritPlayer();
        // The first tap on an object just draws the attention to it. A further tap, once it is the
        // attention target, asks for its response words and then for the words of picking up or
        // laying aside.
        if (!spirit || spirit->attentionTarget() != focusable) return std::string(Keyword::Attention_) + focusable->uniqueName();
        if (auto response = focusable->getResponseWords()) return response;
        if (auto* holdable = dynamic_cast<IHoldableGameObject*>(focusable))
            return humanPlayer_->humanPlayerHoldHandler()->getResponseWordsForHoldableGameObject(holdable);
        return std::nullopt;
    }
    // Tested before the check for a missing owner, so a tap near the reference joint resets the
    // human whether it met the ground or nothing.
    if (findJointAt(x, y) == HumanSkeletonConst::SKELETONID_REFERENCE) return std::string(Keyword::Reset);
    if (!owner) return std::nullopt;
    char text[160];
    // Seventeen significant digits carry a double through text unchanged, so the walk recorded as
    // words aims at the picked point itself. Each number takes at most 24 characters, which leaves
    // ample room for the keyword in the buffer.
    std::snprintf(text, sizeof text, "%s%.17g,%.17g,%.17g", Keyword::Move_To_, pick.scenePosition.x, pick.scenePosition.y,
                  pick.scenePosition.z);
    return std::string(text);
}

// A tap here gives words in every case: the reference joint resets the whole body, a tap off all
// joints resets the joint now being controlled, and any other joint is taken for moving or
// rotating.
std::string HumanPlayerInputHandler::tapWordsPosing(double x, double y) {
    const HumanPlayerMotionHandler* motion = humanPlayer_->humanPlayerMotionHandler();
    const HumanSkeletonConst& bones = HumanSkeletonConst::Instance();
    const int joint = findJointAt(x, y);
    if (joint == HumanSkeletonConst::SKELETONID_REFERENCE) return Keyword::Reset;
    if (joint < 0) return std::string(Keyword::Reset_Joint_) + bones.getBoneName(motion->currentCtrlJointIndex());
    // In IK mode another joint gives move and the current one rotate; outside it another joint
    // gives rotate and the current one move. So changing joints keeps the kind of control, and
    // tapping the same joint switches it.
    const bool bCurrent = joint == motion->currentCtrlJointIndex();
    const bool bIK = motion->motionMode() == HumanPlayerMotionHandler::MOTIONMODE_IK;
    // A second tap on the current joint switches between moving and rotating it.
    return std::string(bIK != bCurrent ? Keyword::Move_Joint_ : Keyword::Rotate_Joint_) + bones.getBoneName(joint);
}

bool HumanPlayerInputHandler::dragJoint(double x, double y) {
    GameLevel* level = humanPlayer_->gameLevel();
    // The joint is chosen on the first poke and kept afterwards, so a fast pointer does not lose
    // it or catch a neighbour. A drag that began away from all joints stays at -1 and returns
    // false throughout.
    if (level->game()->gamepadManager()->gamePokeCount() == 1) draggedJoint_ = findJointAt(x, y);
    if (draggedJoint_ < 0) return false;
    const HumanSkeletonConst& bones = HumanSkeletonConst::Instance();
    HumanBodyMesh& body = *humanPlayer_->bodyMesh();
    const HumanPlayerSkeletonAnimator& animator = *humanPlayer_->skeletonAnimator();
    glm::dvec3 scene(0.0), model(0.0);
    animator.getSceneSkeletonTranslation(draggedJoint_, body, scene);
    animator.getJointModelPosition(draggedJoint_, model);
    // The pointer has no depth of its own. Borrowing the joint's projected depth places it level
    // with the joint, so the drag moves across the view and not towards or away from it.
    const double depth = level->camera().project(scene).z;
    // Inverse of the mapping in findJointAt: 600 on a view 800 wide gives 2 * (0.75 - 0.5) = 0.5.
    const double nx = 2 * (x / level->viewWidth() - 0.5), ny = 2 * (y / level->viewHeight() - 0.5);
    const glm::dvec3 pointer = level->camera().unproject(nx, ny, depth);
    // Brought into the body's model space before subtracting, since the joint position is in that
    // space too. The result is how far the joint still has to go to meet the pointer.
    const glm::dvec3 delta = glm::dvec3(body.inverseSceneTransform() * glm::dvec4(pointer, 1.0)) - model;
    char text[200];
    // A bone name and three offsets, separated by commas: the keyword handler accepts this command
    // with exactly four parts. It travels as words like a tap, so drags are recorded too.
    std::snprintf(text, sizeof text, "%s%s,%.17g,%.17g,%.17g", Keyword::Move_Joint_By_, bones.getBoneName(draggedJoint_), delta.x,
                  delta.y, delta.z);
    scratchWords_.assign(text);
    level->gameSayManager()->updateInputWords(&scratchWords_);
    humanPlayer_->humanPlayerAssistHandler()->requestShowJoint(draggedJoint_);
    return true;
}

// NaN coordinates mean there is no such gesture. A click is looked at before a movement, and the
// motion mode chooses how it is read; a click without meaning passes null on. False comes back
// just from a drag that holds no joint.
bool HumanPlayerInputHandler::handleGamePoke() {
    GameLevel* level = humanPlayer_->gameLevel();
    const double x = level->getViewClickX(), y = level->getViewClickY();
    if (!std::isnan(x) && !std::isnan(y)) {
        std::optional<std::string> words;
        if (humanPlayer_->humanPlayerMotionHandler()->motionMode() == HumanPlayerMotionHandler::MOTIONMODE_BASE)
            words = tapWordsActive(x, y);
        else
            words = tapWordsPosing(x, y);
        level->gameSayManager()->updateInputWords(words ? &*words : nullptr);
        return true;
    }
    const double mx = level->getViewMoveX(), my = level->getViewMoveY();
    if (!std::isnan(mx) && !std::isnan(my)) return dragJoint(mx, my);
    return true;
}

// True means the words are used up and must be neither performed nor said. Words with both hooks
// are kept for both keys, and each kept text has both hooks taken out.
bool HumanPlayerInputHandler::storeHotkeyWords(const std::string& text) {
    const bool bC = text.find(Keyword::Param_Hook_Hotkey_C) != std::string::npos;
    const bool bN = text.find(Keyword::Param_Hook_Hotkey_N) != std::string::npos;
    if (!bC && !bN) return false;
    // Assigned in place: words given again on every tick reuse the kept string.
    auto keep = [&](std::optional<std::string>& into) {
        if (!into) into.emplace();
        into->assign(text);
        if (bC) into->erase(into->find(Keyword::Param_Hook_Hotkey_C), std::string_view(Keyword::Param_Hook_Hotkey_C).size());
        // Searched anew after the first erase, because removing one hook may have shifted the
        // other.
        if (bN) into->erase(into->find(Keyword::Param_Hook_Hotkey_N), std::string_view(Keyword::Param_Hook_Hotkey_N).size());
    };
    if (bC) keep(hotkey_c_);
    if (bN) keep(hotkey_n_);
    return true;
}

// Order matters: hotkey words are kept before keywords are looked for, so a command bound to a key
// is stored and not performed on the spot. What holds neither hook nor keyword is said aloud.
void HumanPlayerInputHandler::handleWords(const std::string* words) {
    if (!words) return;
    const bool bMarked = words->find(Keyword::_Start_Input_Script) != std::string::npos ||
                         words->find(Keyword::_End_Input_Script) != std::string::npos;
    // Unmarked hotkey words are stored straight from the event, without the working copy below.
    if (!bMarked && storeHotkeyWords(*words)) return;
    std::string text = *words;
    // Marks are the input script's, not the human's.
    removeAll(text, Keyword::_Start_Input_Script);
    removeAll(text, Keyword::_End_Input_Script);
    // An event made of marks alone has nothing to say and ends here. The second condition lets
    // through words that were empty from the start.
    if (text.empty() && !words->empty()) return;
    // Reached with hooks just for marked words, which the earlier test passed over; the marks are
    // gone now and do not end up in the kept text.
    if (storeHotkeyWords(text)) return;
    if (Keyword::bHasKeyword(&text)) {
        humanPlayer_->humanPlayerKeywordHandler()->handleKeyword(text);
        return;
    }
    // Offsets of the speech follow the size of the head, so they fit humans of different build: a
    // head length of 0.2 gives -0.2 and 0.5.
    const double head = humanPlayer_->boneLength(HumanSkeletonConst::SKELETONID_HEAD);
    humanPlayer_->humanPlayerSayWordsHandler()->notifySayOut(text, humanPlayer_->bodyMesh(), HumanSkeletonConst::SKELETONID_HEAD, 0,
                                                            -head, 2.5 * head);
    humanPlayer_->humanPlayerFaceHandler()->notifySayOut();
}
