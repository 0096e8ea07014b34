/*
 * Turns a tick's held keys, pointer points and words into camera moves, role changes and screens.
 * notifyTimeTickStart offers the input to the control target and falls back to the spirit's own
 * handlers, which move the camera or leave requests. notifyTimeTickEnd then keeps a fixed order:
 * the search may fill the attention slot, role requests are applied, the quick-word bar is
 * refreshed for the resulting control target, and at most one screen is opened. Roles are held as
 * unique names and looked up again when needed, so no pointer to a target outlives a tick.
 */
#include "obj/player/spirit/SpiritPlayer.h"

#include "animators/GameCustomAnimManager.h"
#include "animators/GameQuickCustomAnimManager.h"
#include "obj/base/IUserCustomAnimOwner.h"
#include "core/partition/GamePartition3D.h"
#include "game/GameInfoManager.h"
#include "game/GameLevel.h"
#include "game/GameLocalManager.h"
#include "game/GamePictureManager.h"
#include "game/GameStoryManager.h"
#include "game/GameVideoManager.h"
#include "game/MainGame.h"
#include "game/Qorcore.h"
#include "gamepad/GamepadManager.h"
#include "materials/GameMaterialManager.h"
#include "obj/base/FocusableGameObject.h"
#include "obj/base/IUserCustomMatOwner.h"
#include "obj/player/spirit/CameraMovementController.h"
#include "obj/player/spirit/SpiritPlayerKeywordHandler.h"
#include "obj/system/GameObjectManager.h"
#include "platform/scene/Camera.h"
#include "platform/scene/PickResult.h"
#include "platform/scene/Scene.h"
#include "platform/text/Html.h"
#include "say/GameSayManager.h"
#include "say/Keyword.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Stands for "no value" in a coordinate; moveCameraByPoke uses it to say that there is no pivot.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Kept as strings at file scope because updateInputWords takes a pointer to a string; these
// addresses stay valid after the call.
const std::string kDoSomething1 = Keyword::Do_Something_1;
const std::string kDoSomething2 = Keyword::Do_Something_2;

// Compares first, so refilling a list with unchanged words costs comparisons but no assignments.
void setEntry(std::string& slot, const char* text) {
    if (slot != text) slot = text;
}

}  // namespace

SpiritPlayer::SpiritPlayer(GameLevel* gameLevel) : LiveGameObject(UNIQUE_NAME, gameLevel) {}

SpiritPlayer::~SpiritPlayer() = default;

void SpiritPlayer::actOnBirth() {
    LiveGameObject::actOnBirth();
    // The camera has to exist before the controller, which is given a raw pointer to it. On
    // destruction the members go in reverse order of declaration, so the controller also goes
    // before the camera.
    camera_ = std::make_unique<wk::Camera>(this);
    cameraMovementController_ = std::make_unique<CameraMovementController>(camera_.get(), gameLevel_);
    camera_->setBounds(wk::BoundingVolume::sphere(glm::dvec3(0.0), CAMERA_BOUND_RADIUS));
    camera_->setNearPlane(24);
    camera_->setFarPlane(819200);
    addToScene(*camera_);
    gameLevel_->setCamera(camera_.get());
    registerActing(0);
    keywordHandler_ = std::make_unique<SpiritPlayerKeywordHandler>(this);
}

void SpiritPlayer::actOnDeath() {
    // Detaches the camera only while the level still uses this one; a camera set by someone else
    // in the meantime stays. The camera object itself lives on until the spirit is destroyed.
    if (camera_ && &gameLevel_->camera() == camera_.get()) gameLevel_->setCamera(nullptr);
    LiveGameObject::actOnDeath();
}

wk::Entity* SpiritPlayer::getMainEntity() { return camera_.get(); }

// Gives null for an empty name, for a name that is not registered and for an object that is not
// focusable.
FocusableGameObject* SpiritPlayer::resolve(const std::string& uniqueName) const {
    if (uniqueName.empty()) return nullptr;
    return dynamic_cast<FocusableGameObject*>(gameLevel_->gameObjectManager()->findByName(uniqueName));
}

// A later request for the same role overwrites the earlier one within a tick. The count restarts
// at 125 and searchAttention lowers it before testing it, so the next 124 tick ends skip the
// search and the 125th runs it again.
void SpiritPlayer::requestRole(std::string& slot, const std::string& uniqueName) {
    slot = uniqueName;
    requestToAttentionAutoForbidRenderCount_ = REQUEST_ATTENTION_AUTO_FORBID_RENDER_COUNT;
}

void SpiritPlayer::requestToAttention(const std::string& uniqueName) { requestRole(requestToAttentionUniqueName_, uniqueName); }
void SpiritPlayer::requestToWatch(const std::string& uniqueName) { requestRole(requestToWatchUniqueName_, uniqueName); }
void SpiritPlayer::requestToControl(const std::string& uniqueName) { requestRole(requestToControlUniqueName_, uniqueName); }
void SpiritPlayer::requestToFree(const std::string& uniqueName) { requestRole(requestToFreeUniqueName_, uniqueName); }

void SpiritPlayer::notifyTimeTickStart() {
    GamepadManager* pad = gameLevel_->game()->gamepadManager();
    GameSayManager* say = gameLevel_->gameSayManager();
    // Taps become words before the handlers below run, so a tap takes the same path as other input
    // words and the controlled object gets the first chance at it.
    if (pad->state_GameTap_C() == 1) say->updateInputWords(&kDoSomething1);
    if (pad->state_GameTap_N() == 1) say->updateInputWords(&kDoSomething2);

    FocusableGameObject* control = controlTarget();
    // The three kinds of input are declined separately: a target may take the keys and still leave
    // the drag to the camera. While the level is paused the target is not asked, so the camera
    // stays movable.
    if (control && !gameLevel_->bLevelPaused()) {
        if (!control->handleGameOpt()) handleGameOpt();
        if (!control->handleGamePoke()) handleGamePoke();
        if (!control->handleInputWords()) handleInputWords();
    } else {
        handleGameOpt();
        handleGamePoke();
        handleInputWords();
    }

    // When R and U are tapped in the same tick, only R counts.
    if (pad->state_GameTap_R() == 1) {
        bRequestToSayInputCommand_ = true;
    } else if (pad->state_GameTap_U() == 1) {
        bRequestToSayInputSentence_ = true;
    }
}

bool SpiritPlayer::handleGameOpt() {
    if (!cameraMovementController_) return true;
    const GamepadManager* pad = gameLevel_->game()->gamepadManager();
    // The flags are positional (W, S, A, D, I, K, J, L); swapping two would still compile. The
    // step is the fixed frame time, not a measured one, so a held key has the same step length in
    // each tick.
    cameraMovementController_->moveForOPT(pad->state_GameDown_W() == 1, pad->state_GameDown_S() == 1,
                                          pad->state_GameDown_A() == 1, pad->state_GameDown_D() == 1,
                                          pad->state_GameDown_I() == 1, pad->state_GameDown_K() == 1,
                                          pad->state_GameDown_J() == 1, pad->state_GameDown_L() == 1,
                                          GameLevel::FRAME_DELTA_TIME);
    return true;
}

bool SpiritPlayer::handleGamePoke() {
    if (!std::isnan(gameLevel_->getViewClickX()) && !std::isnan(gameLevel_->getViewClickY())) {
        wk::PickResult pick;
        if (gameLevel_->getViewClickCollision(pick)) {
            if (auto* clicked = dynamic_cast<FocusableGameObject*>(pick.owner)) {
                GameSayManager* say = gameLevel_->gameSayManager();
                const std::string& name = clicked->uniqueName();
                // A click on the attention or watch target enters that object's response words, or
                // null if it has none. A click on another focusable object enters an attention
                // command with its unique name, which then goes through the keyword handling like
                // other words.
                if (name == ref_AttentionFGOName_ || name == ref_WatchFGOName_) {
                    const std::optional<std::string> response = clicked->getResponseWords();
                    say->updateInputWords(response ? &*response : nullptr);
                } else {
                    const std::string words = std::string(Keyword::Attention_) + name;
                    say->updateInputWords(&words);
                }
            }
        }
    }
    moveCameraByPoke();
    return true;
}

void SpiritPlayer::moveCameraByPoke() {
    if (!cameraMovementController_) return;
    const GamepadManager* pad = gameLevel_->game()->gamepadManager();
    const double moveX = pad->getMoveX();
    const double moveY = pad->getMoveY();
    if (std::isnan(moveX) || std::isnan(moveY)) return;
    // The scratch vector is shared with searchAttention, so it is reset to "no pivot" first;
    // otherwise a drag without a target would turn around the last candidate examined there.
    scratchPosition_ = glm::dvec3(kNaN);
    FocusableGameObject* pivot = nullptr;
    // The choice goes by the name that is set, not by what it resolves to: a control name whose
    // object is gone gives no pivot, and the watch target is not tried. applyRoleRequests clears
    // such a name at the tick end.
    if (!ref_ControlFGOName_.empty()) {
        pivot = controlTarget();
    } else if (!ref_WatchFGOName_.empty()) {
        pivot = watchTarget();
    }
    if (pivot) pivot->populateFocusPosition(scratchPosition_);
    cameraMovementController_->moveForMove(scratchPosition_, moveX, moveY, pad->gamePokeCount());
}

bool SpiritPlayer::handleInputWords() {
    const std::string* words = gameLevel_->gameSayManager()->inputWords();
    // The handler's answer is dropped: the spirit is the last to be asked, so nobody is left to
    // take unknown words.
    if (words && keywordHandler_) keywordHandler_->handleKeyword(*words);
    return true;
}

void SpiritPlayer::refillLists() {
    const char* pause = gameLevel_->bLevelPaused() ? Keyword::Resume : Keyword::Pause;
    const char* stop = gameLevel_->bLevelTimeStopped() ? Keyword::Time_In : Keyword::Time_Stop;
    const char* const quick[] = {Keyword::Video,          Keyword::Picture,        Keyword::Story, Keyword::Speed_Increase,
                                 Keyword::Speed_Decrease, Keyword::Replay,         Keyword::Level_Increase,
                                 Keyword::Level_Decrease, pause,                   stop,           Keyword::Build};
    // Adds to the quick words the seven commands that take a parameter: the two camera speeds, the
    // four roles and renaming.
    const char* const say[] = {Keyword::Video,          Keyword::Picture,
                               Keyword::Story,          Keyword::Speed_Increase,
                               Keyword::Speed_Decrease, Keyword::Set_Camera_Move_Speed_,
                               Keyword::Set_Camera_Rotate_Speed_, Keyword::Control_,
                               Keyword::Watch_,         Keyword::Attention_,
                               Keyword::Free_,          Keyword::Rename_,
                               Keyword::Replay,         Keyword::Level_Increase,
                               Keyword::Level_Decrease, pause,
                               stop,                    Keyword::Build};
    // After the first call the sizes no longer change and the strings are reused. Only the pause
    // and time-stop entries can differ between calls: indices 8 and 9 here, 15 and 16 in the say
    // list.
    Key_Quick_Words_v.resize(std::size(quick));
    for (std::size_t i = 0; i < std::size(quick); ++i) setEntry(Key_Quick_Words_v[i], quick[i]);
    Key_Say_v.resize(std::size(say));
    for (std::size_t i = 0; i < std::size(say); ++i) setEntry(Key_Say_v[i], say[i]);
}

std::optional<std::vector<std::string>> SpiritPlayer::getQuickWords_v() {
    refillLists();
    return Key_Quick_Words_v;
}

std::optional<std::vector<std::string>> SpiritPlayer::getReferenceCommand_v() {
    refillLists();
    return Key_Say_v;
}

void SpiritPlayer::searchAttention() {
    // Counts down once per tick end, stopping at 0, even when the search itself is then skipped.
    requestToAttentionAutoForbidRenderCount_ = std::max(requestToAttentionAutoForbidRenderCount_ - 1, 0);
    if (requestToAttentionAutoForbidRenderCount_ > 0 || !camera_) return;

    // Distances are compared squared, so the limit starts at 512 * 512 = 262144 and shrinks to the
    // distance of the best candidate so far.
    double best = CAMERA_BOUND_RADIUS * CAMERA_BOUND_RADIUS;
    const FocusableGameObject* winner = nullptr;
    const glm::dmat4& toCamera = camera_->inverseSceneTransform();
    const auto consider = [&](wk::SceneOwner* owner) {
        auto* candidate = dynamic_cast<FocusableGameObject*>(owner);
        // One object can turn up in several cells; the current winner need not be measured again.
        if (!candidate || candidate == winner) return;
        wk::Entity* focus = candidate->getFocusEntity();
        if (!focus || !focus->visibleInHierarchy()) return;
        candidate->populateFocusPosition(scratchPosition_);
        const glm::dvec3 p = glm::dvec3(toCamera * glm::dvec4(scratchPosition_, 1.0));
        const double d = p.x * p.x + p.z * p.z;
        // Accepts points in front of the camera (+z) and less than 45 degrees to either side; the
        // camera-space height is ignored. With x = 100 and z = 200, 40000 > 10000 holds and d =
        // 50000 is within the first limit; with x = 200 and z = 100 the point is refused. Because
        // the whole condition is negated, a NaN position is refused too.
        if (!(p.z > 0.0 && p.z * p.z > p.x * p.x && d < best)) return;
        // Giving attention to a control or watch target would take that role away in
        // applyRoleRequests, so holders and requested holders are passed over, as is an object
        // about to be freed. The present attention target may win again, which changes nothing.
        const std::string& name = candidate->uniqueName();
        if (name == requestToControlUniqueName_ || name == ref_ControlFGOName_ || name == requestToWatchUniqueName_ ||
            name == ref_WatchFGOName_ || name == requestToFreeUniqueName_)
            return;
        winner = candidate;
        best = d;
    };
    // The objects that share a cell with the camera; a scene without the game's partition (a
    // bare test level) has every registered object for a neighbour.
    if (auto* partition = dynamic_cast<GamePartition3D*>(&gameLevel_->scene().partition())) {
        for (const std::int32_t cell : partition->getIntersectingNodeDictionaryForNode(camera_->partitionNode())) {
            if (const GamePartitionNodeSet* nodes = partition->findIntersectingNodeDictionaryForCellIndex_d(cell))
                for (const wk::EntityNode* node : *nodes) consider(node->entity().owner());
        }
    } else {
        for (GameObject* object : gameLevel_->gameObjectManager()->registrationOrder()) consider(object);
    }
    // Written straight to the slot, since requestRole would restart the hold-off. A request made
    // in this tick cannot be overwritten here, because it set the count and the search returned
    // early.
    if (winner) requestToAttentionUniqueName_ = winner->uniqueName();
}

void SpiritPlayer::notifyTimeTickEnd() {
    const qorcore tag;
    searchAttention();
    applyRoleRequests();

    GameSayManager* say = gameLevel_->gameSayManager();
    FocusableGameObject* control = controlTarget();
    // The control target is resolved after the role changes, so an object that gained control in
    // this tick already supplies the bar. One without quick words passes null.
    if (control && !gameLevel_->bLevelPaused()) {
        const std::optional<std::vector<std::string>> words = control->getQuickWords_v();
        say->handleQuickWords(words ? &*words : nullptr, tag);
    } else {
        refillLists();
        say->handleQuickWords(&Key_Quick_Words_v, tag);
    }
    serveScreenRequest();
}

void SpiritPlayer::applyRoleRequests() {
    // The old holders are taken before the names change; the notifications and messages below
    // compare against them.
    FocusableGameObject* const oldA = attentionTarget();
    FocusableGameObject* const oldW = watchTarget();
    FocusableGameObject* const oldC = controlTarget();
    FocusableGameObject* const reqA = resolve(requestToAttentionUniqueName_);
    FocusableGameObject* const reqW = resolve(requestToWatchUniqueName_);
    FocusableGameObject* const reqC = resolve(requestToControlUniqueName_);

    // Requests are applied in the order attention, watch, control, free, and a later one wins. An
    // object ends up with one role at most, and watch and control exclude each other. With "a"
    // watched and "b" in attention, a control request for "b" clears both older roles and leaves
    // "b" controlled.
    if (reqA) {
        ref_AttentionFGOName_ = requestToAttentionUniqueName_;
        if (ref_ControlFGOName_ == ref_AttentionFGOName_) ref_ControlFGOName_.clear();
        if (ref_WatchFGOName_ == ref_AttentionFGOName_) ref_WatchFGOName_.clear();
    }
    if (reqW) {
        ref_WatchFGOName_ = requestToWatchUniqueName_;
        ref_ControlFGOName_.clear();
        if (ref_AttentionFGOName_ == ref_WatchFGOName_) ref_AttentionFGOName_.clear();
    }
    if (reqC) {
        ref_ControlFGOName_ = requestToControlUniqueName_;
        ref_WatchFGOName_.clear();
        if (ref_AttentionFGOName_ == ref_ControlFGOName_) ref_AttentionFGOName_.clear();
    }
    // Freeing compares names without resolving them and comes last, so it also undoes a role
    // granted to the same object just above.
    if (!requestToFreeUniqueName_.empty()) {
        for (std::string* name : {&ref_ControlFGOName_, &ref_WatchFGOName_, &ref_AttentionFGOName_})
            if (*name == requestToFreeUniqueName_) name->clear();
    }
    // The slots are emptied even if a name did not resolve: a failed request is not retried in the
    // next tick.
    requestToAttentionUniqueName_.clear();
    requestToWatchUniqueName_.clear();
    requestToControlUniqueName_.clear();
    requestToFreeUniqueName_.clear();

    FocusableGameObject* const newA = attentionTarget();
    FocusableGameObject* const newW = watchTarget();
    FocusableGameObject* const newC = controlTarget();
    // Drops names whose objects are no longer registered, so that later name comparisons cannot
    // match them.
    if (!newA) ref_AttentionFGOName_.clear();
    if (!newW) ref_WatchFGOName_.clear();
    if (!newC) ref_ControlFGOName_.clear();

    // Objects left without a role are told first, then the new holders, with the role names
    // already final. An object that moves from attention to control is skipped by the loop and
    // told by the control line.
    const auto isNew = [&](const FocusableGameObject* o) { return o == newA || o == newW || o == newC; };
    for (FocusableGameObject* old : {oldA, oldW, oldC})
        if (old && !isNew(old)) old->notifyCheckFocusUsage();
    if (newA && newA != oldA) newA->notifyCheckFocusUsage();
    if (newW && newW != oldW) newW->notifyCheckFocusUsage();
    if (newC && newC != oldC) newC->notifyCheckFocusUsage();

    // Nicknames come from words and imported build lines: the overlay reads markup.
    GameInfoManager* info = gameLevel_->game()->gameInfoManager();
    const auto show = [info](const char* prefix, const FocusableGameObject* o) {
        if (info) info->setRenderDialog(prefix + wk::escapeHtml(o->nickName()));
    };
    // "Free" is shown when control ends without a successor; if another object takes over, only
    // its "Control" message appears. Losing attention or watch shows nothing.
    if (!newC && oldC) {
        show("Free ", oldC);
    } else if (newC && newC != oldC) {
        show("Control ", newC);
    }
    if (newA && newA != oldA) show("Attention ", newA);
    if (newW && newW != oldW) show("Watch ", newW);
}

void SpiritPlayer::serveScreenRequest() {
    const qorcore tag;
    MainGame* game = gameLevel_->game();
    FocusableGameObject* control = controlTarget();
    const bool bControlling = control && !gameLevel_->bLevelPaused();
    GameSayManager* say = gameLevel_->gameSayManager();

    // The order of the branches is the priority: with video and picture both pending, only the
    // video branch runs.
    if (bRequestToSayInputSentence_) {
        // Sentence input needs a controlled object in a running level; otherwise the request
        // lapses without a screen.
        if (bControlling) {
            const std::optional<std::vector<std::string>> list = control->getReferenceSentence_v();
            say->handleSayInput(list ? &*list : nullptr, true, tag);
        }
    } else if (bRequestToSayInputCommand_) {
        if (bControlling) {
            const std::optional<std::vector<std::string>> list = control->getReferenceCommand_v();
            say->handleSayInput(list ? &*list : nullptr, false, tag);
        } else {
            refillLists();
            say->handleSayInput(&Key_Say_v, false, tag);
        }
    } else if (bRequestToCustomMaterial_) {
        // The cast gives null both without a control target and for one that lacks the interface,
        // so nothing opens then. Unlike the say input, this branch and the two animation branches
        // do not look at the pause.
        if (auto* owner = dynamic_cast<IUserCustomMatOwner*>(control))
            gameLevel_->gameMaterialManager()->handleUserCustomMaterial(tag, owner);
    } else if (bRequestToCustomAnim_) {
        if (auto* owner = dynamic_cast<IUserCustomAnimOwner*>(control))
            gameLevel_->gameCustomAnimManager()->handleUserCustomAnim(tag, owner);
    } else if (bRequestToQuickCustomAnim_) {
        if (auto* owner = dynamic_cast<IUserCustomAnimOwner*>(control))
            gameLevel_->gameQuickCustomAnimManager()->handleUserQuickCustomAnim(tag, owner);
    } else if (bRequestToLocalMgr_) {
        game->gameLocalManager()->prepareLocal(tag);
    } else if (bRequestToStoryMgr_) {
        game->gameStoryManager()->prepareStory(tag);
    } else if (bRequestToVideoMgr_) {
        game->gameVideoManager()->recordScreen(tag);
    } else if (bRequestToPictureMgr_) {
        game->gamePictureManager()->captureScreen(tag);
    } else if (bRequestToObjectMgr_) {
        gameLevel_->gameObjectManager()->startBuild(tag);
    }
    // The flags of the branches that lost are cleared as well, so a screen that was passed over is
    // not opened a tick later.
    bRequestToSayInputSentence_ = bRequestToSayInputCommand_ = bRequestToCustomMaterial_ = bRequestToCustomAnim_ =
        bRequestToQuickCustomAnim_ = bRequestToLocalMgr_ = bRequestToStoryMgr_ = bRequestToVideoMgr_ =
            bRequestToPictureMgr_ = bRequestToObjectMgr_ = false;
}
