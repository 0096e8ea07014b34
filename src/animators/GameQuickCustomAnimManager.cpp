/*
 * Records an owner's live pose into a new clip, one key per press, and hands the finished clip to
 * the owner's custom animation set. handleUserQuickCustomAnim opens a session and takes the first
 * key, appendFrame adds the later ones, and both OK and Cancel close through endQuickCustomAnim. A
 * session is open exactly while requestUCAOName_ is non-empty; the owner is looked up again by
 * that name at each use, so no owner pointer is kept between frames. A render listener, connected
 * only during a session, compares the live pose with the last key to drive the asterisk in the
 * information text.
 */
#include "animators/GameQuickCustomAnimManager.h"

#include "animators/GameQuickCustomAnimUI.h"
#include "animators/GameSkeletonRRNode.h"
#include "animators/GameUserCustomAnimationSet.h"
#include "animators/GameUserCustomSkeletonAnimator.h"
#include "game/GameLevel.h"
#include "game/MainGame.h"
#include "obj/base/IUserCustomAnimOwner.h"
#include "obj/system/GameObjectManager.h"
#include "platform/anim/SkeletonAnimationState.h"
#include "platform/anim/SkeletonClipNode.h"
#include "platform/display/TextBlock.h"
#include "platform/stage/Stage.h"
#include "platform/ui/QORButton.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr double kPoseTolerance = 0.001;

// The bound is inclusive. A NaN on either side fails the comparison and so counts as a difference.
bool near(double a, double b) { return std::abs(a - b) <= kPoseTolerance; }

// Whether two poses differ by more than the tolerance in any component of any joint.
bool differs(const wk::SkeletonPose& a, const wk::SkeletonPose& b) {
    // Poses of unequal joint count differ by definition, and returning here keeps the indexing of
    // b below within range.
    if (a.jointPoses.size() != b.jointPoses.size()) return true;
    for (std::size_t j = 0; j < a.jointPoses.size(); ++j) {
        const auto& p = a.jointPoses[j];
        const auto& q = b.jointPoses[j];
        for (int i = 0; i < 3; ++i)
            if (!near(p.translation[i], q.translation[i])) return true;
        // Components are compared as stored, so q and -q count as different although they are the
        // same rotation.
        for (int i = 0; i < 4; ++i)
            if (!near(p.orientation[i], q.orientation[i])) return true;
    }
    return false;
}

// Takes the active state's own pose where that state is a skeleton state, otherwise the animator's
// output pose. The pointer leads into storage of the state or animator, so a caller copies what it
// wants to keep.
const wk::SkeletonPose* activePose(GameUserCustomSkeletonAnimator* animator) {
    if (!animator) return nullptr;
    auto* state = dynamic_cast<wk::SkeletonAnimationState*>(animator->activeState());
    return state ? &state->skeletonPose(animator->skeleton()) : &animator->outputPose();
}

// The width is a minimum: digits(7, 3) gives "007", but a longer number is not cut, which is why
// recInfoText reduces minutes and seconds modulo 100 first.
std::string digits(long long value, int width) {
    char text[32];
    std::snprintf(text, sizeof text, "%0*lld", width, value);
    return text;
}

}  // namespace

GameQuickCustomAnimManager::GameQuickCustomAnimManager(GameLevel* gameLevel)
    : gameLevel_(gameLevel), quickCustomAnimUI_(std::make_unique<GameQuickCustomAnimUI>()) {
    // The buttons stay connected for the manager's whole life, not just for a session, so each
    // handler checks bOpen() before acting.
    keyConnection_ = quickCustomAnimUI_->keyBtn().clicked.connect([this] { onClickKeyBtn(); });
    okConnection_ = quickCustomAnimUI_->okBtn().clicked.connect([this] { onClickOkBtn(); });
    cancelConnection_ = quickCustomAnimUI_->cancelBtn().clicked.connect([this] { onClickCancelBtn(); });
}

GameQuickCustomAnimManager::~GameQuickCustomAnimManager() {
    // The overlay is owned here but may still be a child of the game's display, so it is detached
    // before the unique_ptr destroys it.
    if (quickCustomAnimUI_ && quickCustomAnimUI_->parent()) quickCustomAnimUI_->parent()->removeChild(*quickCustomAnimUI_);
}

// Null when no session is open, when the level or its object manager is absent, or when the object
// of that name is not an IUserCustomAnimOwner.
IUserCustomAnimOwner* GameQuickCustomAnimManager::getUCAO() const {
    if (requestUCAOName_.empty() || !gameLevel_ || !gameLevel_->gameObjectManager()) return nullptr;
    return dynamic_cast<IUserCustomAnimOwner*>(gameLevel_->gameObjectManager()->findByName(requestUCAOName_));
}

GameUserCustomAnimationSet* GameQuickCustomAnimManager::getUCAOAnimSet() const {
    IUserCustomAnimOwner* owner = getUCAO();
    GameUserCustomSkeletonAnimator* animator = owner ? owner->customAnimator() : nullptr;
    return animator ? dynamic_cast<GameUserCustomAnimationSet*>(animator->animationSet()) : nullptr;
}

void GameQuickCustomAnimManager::handleUserQuickCustomAnim(const qorcore&, IUserCustomAnimOwner* owner) {
    if (bOpen() || !owner || !owner->customAnimator() || !gameLevel_ || !gameLevel_->game()) return;
    // Set before getUCAOAnimSet, which finds the owner through this name. If no set is found it
    // must be cleared again, or bOpen() would stay true and block later recordings.
    requestUCAOName_ = owner->uniqueName();
    GameUserCustomAnimationSet* set = getUCAOAnimSet();
    if (!set) {
        requestUCAOName_.clear();
        return;
    }
    gameLevel_->game()->addChild(*quickCustomAnimUI_);
    bLastDiffent_ = false;
    // The name must be free among both the custom clips and the set's nodes. The loop relies on
    // the generator giving a different name on a later call.
    std::string name = set->generateCustomAnimName();
    while (set->bHasCustomAnimName(name) || set->hasNode(name)) name = set->generateCustomAnimName();
    animNode_ = std::make_shared<wk::SkeletonClipNode>(name);
    animNode_->looping = false;
    animNode_->highQuality = true;
    animNode_->fixedFrameRate = false;
    // The first key is taken at once, so animNode_ has to exist by now; appendFrame does nothing
    // without it.
    appendFrame();
    renderConnection_ = gameLevel_->game()->stage().listen(wk::StageEvent::Render, [this] { onRender(); }, 1);
}

void GameQuickCustomAnimManager::appendFrame() {
    IUserCustomAnimOwner* owner = getUCAO();
    GameUserCustomSkeletonAnimator* animator = owner ? owner->customAnimator() : nullptr;
    const wk::SkeletonPose* pose = activePose(animator);
    if (!pose || !animNode_) return;
    // Kept as displayed, before the inverse below, because onRender compares it with live poses
    // that have not been through that inverse.
    lastAppendSP_ = *pose;
    // A second copy, since inverseComputeSkeletonPose changes the pose it is given.
    wk::SkeletonPose key = *pose;
    if (auto* rr = dynamic_cast<GameSkeletonRRNode*>(animator->animationSet()->getNode(animator->RRNodeName())))
        rr->inverseComputeSkeletonPose(key);
    // The newest key has duration 0 and gets its spacing only when another follows: three keys
    // have durations 200, 200 and 0.
    if (!animNode_->frames().empty()) animNode_->durations().back() = KEY_SPACING_MS;
    animNode_->addFrame(std::move(key), 0);
    animNode_->notifyFramesChanged();
    bLastDiffent_ = false;
    showRectInfo();
}

void GameQuickCustomAnimManager::onRender() {
    IUserCustomAnimOwner* owner = getUCAO();
    if (!owner) {
        // The owner has left: the recording ends, telling nobody.
        endQuickCustomAnim();
        return;
    }
    const wk::SkeletonPose* pose = activePose(owner->customAnimator());
    // With no pose to compare, the flag counts as false. The text is rebuilt only when the flag
    // flips, not on each render.
    const bool bDiffers = pose && differs(*pose, lastAppendSP_);
    if (bDiffers != bLastDiffent_) {
        bLastDiffent_ = bDiffers;
        showRectInfo();
    }
}

// Splits the duration into minutes, seconds and milliseconds: 65200 ms gives mm = 1, ss = 5, ms =
// 200, shown as 01:05:200. Minutes wrap at 100.
std::string GameQuickCustomAnimManager::recInfoText() const {
    if (!animNode_) return {};
    const long long t = static_cast<long long>(animNode_->totalDuration());
    const long long mm = t / 60000;
    const long long ss = (t - mm * 60000) / 1000;
    const long long ms = t - mm * 60000 - ss * 1000;
    return "<font color='#ff0000'>REC\n<li><font color='#00c0c0'>" + requestUCAOName_ + "</font></li>" +
           "\n<li><font color='#ffc0c0'>" + animNode_->name() + "</font></li>" + "\n<li><font color='#ffffff'>" +
           std::to_string(animNode_->frames().size()) + (bLastDiffent_ ? "*" : "") + "</font></li>" +
           "\n<li><font color='#ffffc0'>" + digits(mm % 100, 2) + ":" + digits(ss % 100, 2) + ":" + digits(ms, 3) +
           "</font></li>";
}

void GameQuickCustomAnimManager::showRectInfo() {
    quickCustomAnimUI_->recTextField().setHtmlText(recInfoText());
    quickCustomAnimUI_->layoutRecTextField();
}

void GameQuickCustomAnimManager::onClickKeyBtn() {
    if (bOpen()) appendFrame();
}

void GameQuickCustomAnimManager::onClickOkBtn() {
    if (!bOpen()) return;
    // Owner, set and name are fetched first because endQuickCustomAnim clears the name the lookups
    // need and releases the clip.
    IUserCustomAnimOwner* owner = getUCAO();
    GameUserCustomAnimationSet* set = getUCAOAnimSet();
    const std::string name = animNode_ ? animNode_->name() : std::string();
    if (set && animNode_ && set->addCustomAnimation(animNode_)) set->saveCustomAnim_v(gameLevel_->game()->gameSupport());
    endQuickCustomAnim();
    // Sent after the session has closed, so bOpen() is already false if the owner asks for a new
    // recording from here.
    if (owner && set) owner->notifyCustomAnimCompleted(false, name);
}

void GameQuickCustomAnimManager::onClickCancelBtn() {
    if (!bOpen()) return;
    IUserCustomAnimOwner* owner = getUCAO();
    endQuickCustomAnim();
    if (owner) owner->notifyCustomAnimCompleted(true);
}

// Does nothing when no session is open, thanks to the check in onClickCancelBtn.
void GameQuickCustomAnimManager::ceaseToBeCurrent() { onClickCancelBtn(); }

// Returns to the idle state without notifying the owner; OK and Cancel do that themselves.
// Clearing the name is what marks the session closed.
void GameQuickCustomAnimManager::endQuickCustomAnim() {
    if (quickCustomAnimUI_->parent()) quickCustomAnimUI_->parent()->removeChild(*quickCustomAnimUI_);
    requestUCAOName_.clear();
    animNode_.reset();
    lastAppendSP_.jointPoses.clear();
    bLastDiffent_ = false;
    renderConnection_.disconnect();
}
