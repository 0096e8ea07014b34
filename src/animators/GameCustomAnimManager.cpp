/*
 * Runs an in-game editing session for the custom clips of one animated level object. A request
 * blocks the level and queues a screen snapshot; the next Render step builds a private animator on
 * the owner's skeleton, fed by a cloned RR node, and moves the owner's meshes to it. From then on
 * controls change the editor or the timeline, and showModel puts the result on the animator and
 * then on the screen. The "~" button lends the meshes back to the owner for live posing and later
 * takes the pose it finds there. OK and Cancel both finish in endCustomAnim, which returns the
 * meshes, removes the temporary nodes and unblocks the level.
 */
#include "animators/GameCustomAnimManager.h"

#include "animators/GameCustomAnimUI.h"
#include "animators/GameSkeletonDeltaNode.h"
#include "animators/GameSkeletonRRNode.h"
#include "animators/GameUserCustomAnimationSet.h"
#include "animators/GameUserCustomSkeletonAnimator.h"
#include "game/GameLevel.h"
#include "game/MainGame.h"
#include "gamepad/GamepadManager.h"
#include "obj/base/IUserCustomAnimOwner.h"
#include "obj/system/GameObjectManager.h"
#include "platform/anim/SkeletonAnimationState.h"
#include "platform/anim/SkeletonClipNode.h"
#include "platform/image/Image.h"
#include "platform/stage/Stage.h"
#include "platform/ui/QORButton.h"
#include "utils/QORUtils.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <vector>

namespace {

// Hands every mesh of one animator to another (collected first: the list changes).
void moveMeshes(wk::SkeletonAnimator* from, wk::SkeletonAnimator* to) {
    if (!from || !to || from == to) return;
    const std::vector<wk::Mesh*> meshes = from->meshes();
    for (wk::Mesh* mesh : meshes) {
        from->removeMesh(mesh);
        to->addMesh(mesh);
    }
}

// The full pose an animator's active state shows now.
wk::SkeletonPose activePose(wk::SkeletonAnimator& animator) {
    // An active state that is not a skeleton state has no pose to ask for, so the animator's last
    // output stands in.
    auto* state = dynamic_cast<wk::SkeletonAnimationState*>(animator.activeState());
    return state ? state->skeletonPose(animator.skeleton()) : animator.outputPose();
}

}  // namespace

GameCustomAnimManager::GameCustomAnimManager(GameLevel* gameLevel)
    : gameLevel_(gameLevel),
      customAnimUI_(std::make_unique<GameCustomAnimUI>()),
      editBtn_(std::make_unique<wk::QORButton>("~")) {
    wireControls();
}

GameCustomAnimManager::~GameCustomAnimManager() {
    // The handlers capture this, so they are dropped before the controls and the picture are taken
    // apart. The level, when set, must still exist here, because releaseFrameBmp cancels a queued
    // snapshot through its renderer.
    controlConnections_.clear();
    releaseFrameBmp();
    if (editBtn_->parent()) editBtn_->parent()->removeChild(*editBtn_);
    if (customAnimUI_->parent()) customAnimUI_->parent()->removeChild(*customAnimUI_);
}

// Handlers take one of two routes into the editor. Buttons go through edit, which refuses while
// the screen is hidden and redraws afterwards; lists and the name box go through onUserEdit, which
// also drops changes made while syncView fills them. Copy, cut and mirror have their own methods
// because they request a capture as well.
void GameCustomAnimManager::wireControls() {
    GameCustomAnimUI& ui = *customAnimUI_;
    auto on = [this](wk::Signal<>& signal, std::function<void()> handler) {
        controlConnections_.emplace_back(signal.connect(std::move(handler)));
    };
    on(ui.okBtn.clicked, [this] { onClickOkBtn(); });
    on(ui.cancelBtn.clicked, [this] { onClickCancelBtn(); });
    on(ui.editModeBtn.clicked, [this] { edit([this](GameCustomAnimEditor&) { timeline_.onClickEditModeBtn(); }); });
    // A press goes straight to the timeline without a redraw; the matching release goes through
    // edit, so its result is shown at once.
    on(ui.editLeftBtn.pressed, [this] { timeline_.onMouseDownEditLeftBtn(); });
    on(ui.editRightBtn.pressed, [this] { timeline_.onMouseDownEditRightBtn(); });
    on(ui.editLeftBtn.released, [this] { edit([this](GameCustomAnimEditor&) { timeline_.onMouseUpEditLeftBtn(); }); });
    on(ui.editRightBtn.released, [this] { edit([this](GameCustomAnimEditor&) { timeline_.onMouseUpEditRightBtn(); }); });
    // A release counts just when the press began on the same time label; the exchange in the
    // release handler reads the flag and clears it in one step.
    on(ui.progressStartTime.pressed, [this] { bMouseDownProgressStartTime_ = true; });
    on(ui.progressEndTime.pressed, [this] { bMouseDownProgressEndTime_ = true; });
    on(ui.progressStartTime.released, [this] {
        if (!std::exchange(bMouseDownProgressStartTime_, false)) return;
        const int c = editor_.currentFrameIndex();
        edit([c](GameCustomAnimEditor& ed) {
            // Goes to the last frame of the window before: from frame 130, 130 / 125 * 125 - 1 =
            // 124. In the first window this gives -1, which the editor's refresh receives as it
            // is.
            ed.setCurrentFrameIndex(c / 125 * 125 - 1);
            ed.applyModelToView();
        });
    });
    on(ui.progressEndTime.released, [this] {
        if (!std::exchange(bMouseDownProgressEndTime_, false)) return;
        const int c = editor_.currentFrameIndex();
        edit([c](GameCustomAnimEditor& ed) {
            // Goes to the first frame of the next window: from frame 130, 125 + 125 = 250.
            ed.setCurrentFrameIndex(c / 125 * 125 + 125);
            ed.applyModelToView();
        });
    });
    controlConnections_.emplace_back(ui.progressBarMover.mouseMove.connect([this](const wk::MouseEvent2D& e) {
        // Plain hovering also raises mouseMove, so the cursor follows the pointer just while the
        // button is held.
        if (e.buttonDown) moveFrameIndexByProgressBarMover(e.local.x, e.local.y);
    }));
    on(ui.animList.changed, [this] {
        const int row = customAnimUI_->animList.selectedIndex();
        onUserEdit([row](GameCustomAnimEditor& ed) { ed.onChangeAnimList(row); });
    });
    on(ui.frameList.changed, [this] {
        const int row = customAnimUI_->frameList.selectedIndex();
        onUserEdit([row](GameCustomAnimEditor& ed) { ed.onChangeFrameList(row); });
    });
    on(ui.frameList.scrolled, [this] { onScrollFrameListVerticalScrollBar(); });
    on(ui.frameList.resized, [this] {
        // The row count is recorded even before the setup, at least 1, but the lists are refreshed
        // just when a set-up screen is showing.
        editor_.setVisibleRowCount(std::max(1, customAnimUI_->frameList.visibleRowCount()));
        if (bSetUp_ && bScreenShown_) onUserEdit([](GameCustomAnimEditor& ed) { ed.applyModelToView(); });
    });
    on(ui.animNameTextInput.changed, [this] {
        const std::string text = customAnimUI_->animNameTextInput.text();
        // Capturing the local text by reference works because edit runs the operation before it
        // returns.
        onUserEdit([&text](GameCustomAnimEditor& ed) { ed.onChangeAnimNameTextInput(text); });
    });
    on(ui.addAnimBtn.clicked, [this] { edit([](GameCustomAnimEditor& ed) { ed.onClickAddAnimBtn(); }); });
    on(ui.delAnimBtn.clicked, [this] { edit([](GameCustomAnimEditor& ed) { ed.onClickDelAnimBtn(); }); });
    on(ui.addFrameBtn.clicked, [this] { edit([](GameCustomAnimEditor& ed) { ed.onClickAddFrameBtn(); }); });
    on(ui.delFrameBtn.clicked, [this] { edit([](GameCustomAnimEditor& ed) { ed.onClickDelFrameBtn(); }); });
    on(ui.pasteFrameBtn.clicked, [this] { edit([](GameCustomAnimEditor& ed) { ed.onClickPasteFrameBtn(); }); });
    on(ui.copyFrameBtn.clicked, [this] { onClickCopyFrameBtn(); });
    on(ui.cutFrameBtn.clicked, [this] { onClickCutFrameBtn(); });
    on(ui.mirorFrameBtn.clicked, [this] { onClickMirorFrameBtn(); });
    controlConnections_.emplace_back(
        ui.frameBmpContainer.click.connect([this](const wk::MouseEvent2D&) { onClickFrameClipboard(); }));
    on(editBtn_->clicked, [this] { onClickEditBtn(); });
}

// Stops a feedback loop: a change signal raised while the controls are being filled from the
// editor must not come back to it as a user edit.
void GameCustomAnimManager::onUserEdit(const std::function<void(GameCustomAnimEditor&)>& operation) {
    if (bFilling_) return;
    edit(operation);
}

// Hiding removes the panel but leaves the "~" button on the stage, since it is the way back from
// live posing. The flag is set first because layoutEditBtn places the button by it.
void GameCustomAnimManager::showScreen(bool bShow) {
    bScreenShown_ = bShow;
    MainGame* game = gameLevel_ ? gameLevel_->game() : nullptr;
    if (!game) return;
    if (bShow) {
        game->addChild(*customAnimUI_);
        game->addChild(*editBtn_);
    } else if (customAnimUI_->parent()) {
        customAnimUI_->parent()->removeChild(*customAnimUI_);
    }
    layoutEditBtn();
}

// The owner is looked up by name at each call instead of being kept as a pointer, so an owner that
// has left the level gives null rather than a dangling pointer.
IUserCustomAnimOwner* GameCustomAnimManager::getUCAO() const {
    if (requestUCAOName_.empty() || !gameLevel_ || !gameLevel_->gameObjectManager()) return nullptr;
    return dynamic_cast<IUserCustomAnimOwner*>(gameLevel_->gameObjectManager()->findByName(requestUCAOName_));
}

// The editor's set comes first so that it is still found after forgetLostOwner has cleared the
// animator; endCustomAnim needs it to remove the two temporary nodes. Before the setup the editor
// has no set, and the requested animator supplies it.
GameUserCustomAnimationSet* GameCustomAnimManager::getUCAOAnimSet() const {
    if (editor_.set()) return editor_.set();
    return requestUCAOAnimator_ ? dynamic_cast<GameUserCustomAnimationSet*>(requestUCAOAnimator_->animationSet()) : nullptr;
}

GameSkeletonRRNode* GameCustomAnimManager::clonedRR() const {
    auto* set = getUCAOAnimSet();
    return set ? dynamic_cast<GameSkeletonRRNode*>(set->getNode(ANIM_CLONEDRR)) : nullptr;
}

// The connection lasts from the request to the end of the session, except during live posing, when
// onClickEditBtn drops it and onRender does not run.
void GameCustomAnimManager::listenToRender() {
    if (!gameLevel_ || !gameLevel_->game()) return;
    // After the level's own frame step (priority 2), so a queued snapshot is taken first.
    renderConnection_ = gameLevel_->game()->stage().listen(wk::StageEvent::Render, [this] { onRender(); }, 1);
}

void GameCustomAnimManager::blockLevel(bool bBlock) {
    if (!gameLevel_) return;
    GamepadManager* pad = gameLevel_->game() ? gameLevel_->game()->gamepadManager() : nullptr;
    if (bBlock) {
        if (pad) pad->requestStopPadInput();
        gameLevel_->requestLevelBlock();
    } else {
        if (pad) pad->requestStartPadInput();
        gameLevel_->requestLevelUnblock();
    }
}

// Records the request and leaves the setup to the next onRender, so the snapshot shows the level
// before the panel covers it. A request is ignored while a session is open or when the owner has
// no animator.
void GameCustomAnimManager::handleUserCustomAnim(const qorcore&, IUserCustomAnimOwner* owner) {
    if (bOpen() || !owner || !owner->customAnimator()) return;
    requestUCAOName_ = owner->uniqueName();
    requestUCAOAnimator_ = owner->customAnimator();
    blockLevel(true);
    captureScreenToClipboard();
    listenToRender();
}

void GameCustomAnimManager::captureScreenToClipboard() {
    releaseFrameBmp();
    MainGame* game = gameLevel_ ? gameLevel_->game() : nullptr;
    if (game && game->bOnStage()) {
        frameBmpData_ = std::make_shared<wk::Image>(game->stage().width(), game->stage().height(), false, 0xFF000000u);
        // The level's next drawing of the view fills it, before the editor's next step.
        gameLevel_->renderer().queueSnapshot(*frameBmpData_);
    }
    // Set even when there is no stage to photograph, because this flag is also what makes onRender
    // run the opening setup or renew the clipboard.
    bRequestCaptureScreen_ = true;
}

void GameCustomAnimManager::releaseFrameBmp() {
    // The display was given a raw pointer to the picture, so it must let go before the picture is
    // freed. The cast names the pointer type for the null argument.
    customAnimUI_->frameBmp.setImage(static_cast<const wk::Image*>(nullptr));
    if (!frameBmpData_) return;
    // A snapshot still queued must not fill the picture once it is gone.
    if (gameLevel_) gameLevel_->renderer().cancelSnapshot(*frameBmpData_);
    frameBmpData_.reset();
}

// Returns true just when an open session has lost its owner. Clearing the animator pointer keeps
// endCustomAnim from handing meshes to a destroyed animator; the name stays until endCustomAnim
// clears it.
bool GameCustomAnimManager::forgetLostOwner() {
    if (!bOpen() || getUCAO()) return false;
    // The owner died (only possible while the level runs): its animator and meshes are gone.
    requestUCAOAnimator_ = nullptr;
    return true;
}

void GameCustomAnimManager::onRender() {
    if (forgetLostOwner()) {
        endCustomAnim();
        return;
    }
    // Decided once per frame, so the timeline is stepped by at most one of the two paths below
    // even if the step itself changes the mode.
    const bool bStep = bScreenShown_ && timeline_.editMode() == GameCustomAnimTimeline::STEP;
    if (bStep) timeline_.step(renderCount_);
    ++renderCount_;
    // One request flag serves three cases. After a cut or mirror the clipboard already holds the
    // right pose and just the view is refreshed; before the setup the session is opened; otherwise
    // this is a copy, and the pose on screen becomes the clipboard.
    if (bRequestCaptureScreen_) {
        if (bRequestMiror_) {
            // Cleared before the refresh, because showModel leaves the input's time alone while
            // this flag is set.
            bRequestMiror_ = false;
            applyModelToView();
        } else if (!bSetUp_) {
            openingSetup();
        } else if (currentAnimator_) {
            wk::SkeletonPose pose = currentAnimator_->outputPose();
            // The output has passed through the cloned RR node while the clipboard holds poses
            // from before it, so the node's effect is undone first. Otherwise it would be applied
            // twice when the clipboard is shown.
            if (auto* rr = clonedRR()) rr->inverseComputeSkeletonPose(pose);
            editor_.setClipboard(pose);
            showModel();
        }
        // Hands the picture, by now filled by the level's drawing, to the display and sizes it.
        layoutFrameClipboard();
        bRequestCaptureScreen_ = false;
    }
    if (bScreenShown_ && !bStep && timeline_.bPlaying()) {
        timeline_.step(renderCount_);
        showModel();
    } else if (bStep) {
        showModel();
    }
}

void GameCustomAnimManager::openingSetup() {
    GameUserCustomAnimationSet* set = getUCAOAnimSet();
    if (!set || !requestUCAOAnimator_) return;
    // Cancel restores these values, so they are saved before the path comparison below can reset
    // the clip and the cursor.
    backUpCurrentAnimSetPath_ = currentAnimSetPath_;
    backUpCurrentAnimIndex_ = editor_.currentAnimIndex();
    backUpCurrentFrameIndex_ = editor_.currentFrameIndex();
    backUpEditMode_ = timeline_.editMode();
    backUpShowRate_ = timeline_.currentShowRate();
    backUpShowState_ = timeline_.currentShowState();
    // Opening the same set again resumes at the clip and cursor of the last session; a different
    // set starts with neither.
    if (set->customAnimSetPath() != currentAnimSetPath_) {
        currentAnimSetPath_ = set->customAnimSetPath();
        editor_.setCurrentAnimIndex(-1);
        editor_.setCurrentFrameIndex(-1);
    }
    editor_.setSet(set);
    // Copied before an edit can touch the clips, so that Cancel has something to fall back on.
    editor_.takeOpeningCopies();

    auto* ownerRR = dynamic_cast<GameSkeletonRRNode*>(set->getNode(requestUCAOAnimator_->RRNodeName()));
    wk::SkeletonPose pose = activePose(*requestUCAOAnimator_);
    // Without an RR node on the owner the pose has not been retargeted and is used as it is.
    if (ownerRR) ownerRR->inverseComputeSkeletonPose(pose);
    editor_.setClipboard(pose);
    // A clip with a single frame lets the clipboard be played through the same node as a real
    // clip. showModel overwrites that frame at each redraw.
    clipboardClip_ = std::make_shared<wk::SkeletonClipNode>(ANIM_CLIPBOARD);
    clipboardClip_->highQuality = true;
    clipboardClip_->addFrame(pose, 0);
    set->addNode(clipboardClip_);

    std::shared_ptr<GameSkeletonRRNode> clone =
        ownerRR ? ownerRR->clone() : std::make_shared<GameSkeletonRRNode>();
    // clonedRR finds the node by this name and endCustomAnim removes it by the same name. Working
    // on a clone lets showModel switch the input without disturbing the owner's own node.
    clone->setName(ANIM_CLONEDRR);
    clone->baseInput = clipboardClip_;
    set->addNode(clone);

    currentAnimator_ = std::make_unique<GameUserCustomSkeletonAnimator>(set, requestUCAOAnimator_->skeleton(), ANIM_CLONEDRR);
    // From here the private animator drives the meshes; the owner's animator has none until they
    // are moved back.
    moveMeshes(requestUCAOAnimator_, currentAnimator_.get());
    // Kept aside because the first refresh rebuilds both lists and may move the cursor. A cursor
    // above 0 is put back by a second refresh; 0 or -1 is left to the first one.
    const int cursor = editor_.currentFrameIndex();
    if (gameLevel_->game())
        resizeConnection_ = gameLevel_->game()->stage().listen(wk::StageEvent::Resize, [this] { onResize(); });
    showScreen(true);
    // Set after the panel is up, so a list resize raised while it is being added just records the
    // row count and does not refresh a half-prepared editor.
    bSetUp_ = true;
    editor_.setVisibleRowCount(std::max(1, customAnimUI_->frameList.visibleRowCount()));

    editor_.markReload();
    editor_.applyModelToView();
    if (cursor > 0) {
        editor_.setCurrentFrameIndex(cursor);
        editor_.applyModelToView();
    }
    showModel();
}

void GameCustomAnimManager::applyModelToView() {
    editor_.applyModelToView();
    showModel();
}

// Brings the animator and the controls in line with the editor: writes the clipboard into its
// clip, selects the clip to play, places it at the cursor and fills the controls. It does nothing
// until the setup has made the cloned node and the animator.
void GameCustomAnimManager::showModel() {
    GameUserCustomAnimationSet* set = getUCAOAnimSet();
    GameSkeletonRRNode* rr = clonedRR();
    if (!set || !rr || !currentAnimator_) return;
    clipboardClip_->frames()[0] = editor_.clipboard();
    clipboardClip_->notifyFramesChanged();
    std::shared_ptr<wk::AnimationNode> input = clipboardClip_;
    // The index is used unchecked, so the editor must report showing the clipboard whenever no
    // clip is selected.
    if (!editor_.showsClipboard()) input = set->customAnim_v()[std::size_t(editor_.currentAnimIndex())];
    rr->baseInput = input;
    // While a cut or mirror waits for its capture, the pose is recomputed without moving the input
    // in time; the next onRender clears the flag and does the full refresh.
    if (bRequestMiror_) {
        currentAnimator_->deltaUpdate(0);
        syncView();
        return;
    }
    // The input's own state is put at the cursor: its time counts from its own offset.
    const double target = editor_.showsClipboard() ? 0.0 : double(editor_.currentFrameIndex()) * GameCustomAnimEditor::FRAME_MS;
    // A state's time is the animator's absolute time minus the state's offset. For cursor frame 50
    // the target is 50 * 40 = 2000 ms; at absolute time 10000 the offset becomes 8000, so the clip
    // is read at 2000 ms.
    if (wk::AnimationState* in = currentAnimator_->getAnimationState(*input))
        in->setOffset(currentAnimator_->absoluteTime() - target);
    // A zero step evaluates the pose again without letting time advance.
    currentAnimator_->deltaUpdate(0);
    syncView();
}

// The common gate for editor operations: ignored while the screen is hidden, otherwise run at once
// and followed by a redraw, so operations need not redraw themselves.
void GameCustomAnimManager::edit(const std::function<void(GameCustomAnimEditor&)>& operation) {
    if (!bScreenShown_) return;
    operation(editor_);
    showModel();
}

// The clipboard does not change here; the next onRender reads the pose once the new snapshot has
// been drawn.
void GameCustomAnimManager::onClickCopyFrameBtn() {
    if (bScreenShown_) captureScreenToClipboard();
}

void GameCustomAnimManager::onClickCutFrameBtn() {
    if (!bScreenShown_) return;
    // The clipboard takes the pose of the press; the capture then only renews the snapshot.
    editor_.onClickCutFrameBtn();
    bRequestMiror_ = true;
    captureScreenToClipboard();
    showModel();
}

void GameCustomAnimManager::onClickMirorFrameBtn() {
    if (!bScreenShown_) return;
    // With this flag set, onRender keeps the clipboard the editor has just produced instead of
    // replacing it with the captured pose.
    bRequestMiror_ = true;
    editor_.onClickMirorFrameBtn();
    showModel();
    captureScreenToClipboard();
}

// Switches between the editor screen and live posing. Leaving the screen gives the owner its
// meshes and a delta that reproduces the shown pose; coming back reads the owner's pose and gives
// it to the editor.
void GameCustomAnimManager::onClickEditBtn() {
    if (forgetLostOwner()) {
        // During live posing onRender does not run, so a lost owner may first be noticed here.
        // Cancel acts just while the screen counts as shown, hence the flag.
        bScreenShown_ = true;
        onClickCancelBtn();
        return;
    }
    if (!bSetUp_ || !requestUCAOAnimator_ || !currentAnimator_) return;
    if (bScreenShown_) {
        // Taken before the meshes change hands; this is the pose the owner must show afterwards.
        const wk::SkeletonPose shown = currentAnimator_->outputPose();
        moveMeshes(currentAnimator_.get(), requestUCAOAnimator_);
        // Brings the owner's states up to date first, since the delta is measured against its RR
        // pose.
        requestUCAOAnimator_->deltaUpdate(0);
        GameUserCustomAnimationSet* set = getUCAOAnimSet();
        auto* delta = dynamic_cast<GameSkeletonDeltaNode*>(set->getNode(requestUCAOAnimator_->DeltaNodeName()));
        auto* rrNode = set->getNode(requestUCAOAnimator_->RRNodeName());
        auto* rrState = rrNode ? dynamic_cast<wk::SkeletonAnimationState*>(requestUCAOAnimator_->getAnimationState(*rrNode)) : nullptr;
        if (delta && rrState) {
            const wk::SkeletonPose base = rrState->skeletonPose(requestUCAOAnimator_->skeleton());
            // Stores the difference between the owner's own RR pose and the shown pose in the
            // delta node. The zero update that follows makes the owner's animator apply it.
            delta->computeDeltaSkeletonPose(base, shown);
        }
        requestUCAOAnimator_->deltaUpdate(0);
        showScreen(false);
        blockLevel(false);
        renderConnection_.disconnect();
    } else {
        // Read while the owner still drives the meshes, then stripped of retargeting by the cloned
        // node so that it matches the poses stored in clips.
        wk::SkeletonPose pose = activePose(*requestUCAOAnimator_);
        moveMeshes(requestUCAOAnimator_, currentAnimator_.get());
        if (auto* rr = clonedRR()) rr->inverseComputeSkeletonPose(pose);
        showScreen(true);
        editor_.takeLivePose(pose);
        showModel();
        blockLevel(true);
        listenToRender();
    }
}

void GameCustomAnimManager::onClickOkBtn() {
    if (!bScreenShown_) return;
    GameUserCustomAnimationSet* set = getUCAOAnimSet();
    if (set && gameLevel_ && gameLevel_->game()) set->saveCustomAnim_v(gameLevel_->game()->gameSupport());
    close(false);
}

void GameCustomAnimManager::onClickCancelBtn() {
    if (!bScreenShown_) return;
    // The backups go back before close, because endCustomAnim wipes them.
    currentAnimSetPath_ = backUpCurrentAnimSetPath_;
    editor_.setCurrentAnimIndex(backUpCurrentAnimIndex_);
    editor_.setCurrentFrameIndex(backUpCurrentFrameIndex_);
    timeline_.setShow(backUpShowRate_, backUpShowState_);
    timeline_.setEditMode(backUpEditMode_);
    // Must come before close as well: endCustomAnim takes the set away from the editor, and the
    // clips could no longer be reached.
    editor_.reloadClips(gameLevel_ && gameLevel_->game() ? gameLevel_->game()->gameSupport() : nullptr);
    close(true);
}

// Ends an open session as a Cancel, also from live posing.
void GameCustomAnimManager::ceaseToBeCurrent() {
    if (!bOpen()) return;
    forgetLostOwner();
    // Before the setup no backups have been taken, so Cancel would put empty values over the
    // remembered clip and cursor. The request is simply dropped.
    if (!bSetUp_) {
        endCustomAnim();
        return;
    }
    bScreenShown_ = true;  // Cancel closes from the screen
    onClickCancelBtn();
}

void GameCustomAnimManager::close(bool bCancel) {
    // Looked up first because endCustomAnim clears the name, and notified last, when the level is
    // unblocked and the session state is already reset.
    IUserCustomAnimOwner* owner = getUCAO();
    endCustomAnim();
    if (owner) owner->notifyCustomAnimCompleted(bCancel);
}

// Takes down a session at whatever stage it has reached. The meshes go back while both animators
// exist, and the nodes leave the set while it can still be found. The clip index, cursor and set
// path are deliberately kept, so the same set reopens where it was left.
void GameCustomAnimManager::endCustomAnim() {
    if (currentAnimator_ && requestUCAOAnimator_) {
        moveMeshes(currentAnimator_.get(), requestUCAOAnimator_);
        requestUCAOAnimator_->deltaUpdate(0);
    }
    if (GameUserCustomAnimationSet* set = getUCAOAnimSet()) {
        set->removeSystemAnimation(ANIM_CLIPBOARD);
        set->removeSystemAnimation(ANIM_CLONEDRR);
    }
    currentAnimator_.reset();
    clipboardClip_.reset();
    requestUCAOAnimator_ = nullptr;
    requestUCAOName_.clear();
    backUpCurrentAnimSetPath_.clear();
    backUpCurrentAnimIndex_ = backUpCurrentFrameIndex_ = -1;
    backUpEditMode_.clear();
    backUpShowState_.clear();
    backUpShowRate_ = -1;
    editor_.markReload();
    // Lets getUCAOAnimSet fall back to the animator of the next request instead of returning the
    // set of this session.
    editor_.setSet(nullptr);
    bSetUp_ = bScreenShown_ = bRequestCaptureScreen_ = bRequestMiror_ = false;
    bClipboardExpanded_ = true;
    bMouseDownProgressStartTime_ = bMouseDownProgressEndTime_ = false;
    renderCount_ = 0;
    timeline_.resetForClosing();
    releaseFrameBmp();
    {
        // Emptying the controls must not count as user edits.
        bFilling_ = true;
        GameCustomAnimUI& ui = *customAnimUI_;
        ui.animList.setItems({});
        ui.frameList.setItems({});
        ui.animNameTextInput.setText("");
        bFilling_ = false;
    }
    if (customAnimUI_->parent()) customAnimUI_->parent()->removeChild(*customAnimUI_);
    if (editBtn_->parent()) editBtn_->parent()->removeChild(*editBtn_);
    blockLevel(false);
    renderConnection_.disconnect();
    resizeConnection_.disconnect();
}

void GameCustomAnimManager::onResize() {
    if (!bScreenShown_ && !bLivePosing()) return;
    layoutFrameClipboard();
    layoutAnimFrameUI();
    layoutEditBtn();
}

// Runs at each redraw, during playback at each Render, so the rows are replaced just when a label
// or the row count differs. The selection comes last because its index refers to the new rows.
void GameCustomAnimManager::syncList(wk::ListControl& list, const GameCustomAnimEditor::Rows& rows) {
    bool same = list.length() == static_cast<int>(rows.labels.size());
    for (int i = 0; same && i < list.length(); ++i) same = list.itemAt(i)->label == rows.labels[std::size_t(i)];
    if (!same) {
        std::vector<wk::ListItem> items;
        items.reserve(rows.labels.size());
        for (const std::string& label : rows.labels) items.push_back({label, {}});
        list.setItems(std::move(items));
    }
    if (list.selectedIndex() != rows.selected) list.select(rows.selected);
}

void GameCustomAnimManager::syncView() {
    if (!bScreenShown_) return;
    GameCustomAnimUI& ui = *customAnimUI_;
    bFilling_ = true;
    syncList(ui.animList, editor_.animList());
    syncList(ui.frameList, editor_.frameList());
    if (ui.animNameTextInput.text() != editor_.nameText()) ui.animNameTextInput.setText(editor_.nameText());
    if (ui.editModeBtn.label() != timeline_.editMode()) ui.editModeBtn.setLabel(timeline_.editMode());
    if (ui.editLeftBtn.label() != timeline_.leftLabel()) ui.editLeftBtn.setLabel(timeline_.leftLabel());
    if (ui.editRightBtn.label() != timeline_.rightLabel()) ui.editRightBtn.setLabel(timeline_.rightLabel());
    bFilling_ = false;
    // Laid out after the filling ends; a scroll it causes is handled by the frame comparison in
    // onScrollFrameListVerticalScrollBar, not by bFilling_.
    layoutAnimFrameUI();
}

// Controls are enabled in two steps: some need just a selected clip, such as adding a key, while
// those that act at a time also need a cursor.
void GameCustomAnimManager::layoutAnimFrameUI() {
    GameCustomAnimUI& ui = *customAnimUI_;
    const bool bClip = editor_.currentAnimIndex() >= 0 && editor_.currentClip();
    const bool bCursor = bClip && editor_.currentFrameIndex() >= 0;
    for (wk::QORButton* btn : {&ui.delAnimBtn, &ui.addFrameBtn, editBtn_.get()}) btn->setEnabled(bClip);
    ui.animNameTextInput.setEnabled(bClip);
    ui.frameList.setEnabled(bClip);
    for (wk::QORButton* btn : {&ui.editModeBtn, &ui.editLeftBtn, &ui.editRightBtn, &ui.delFrameBtn, &ui.pasteFrameBtn,
                               &ui.cutFrameBtn})
        btn->setEnabled(bCursor);
    // While live posing the "~" button is the way back, whatever the clip.
    if (bLivePosing()) editBtn_->setEnabled(true);
    for (wk::Node2D* n : std::initializer_list<wk::Node2D*>{&ui.progressBar, &ui.progressStartTime, &ui.progressEndTime})
        n->setVisible(bCursor);
    // The layouts below convert the cursor to an unsigned frame, so they must not run with -1.
    if (!bCursor) return;
    layoutProgressBar();
    layoutFrameListScroll();
}

// Draws the window of 125 frames, 5 seconds at 40 ms, that holds the cursor, at 4 units per frame.
// For cursor 130 the window is 125 to 250, its ends read "00:05" and "00:10", and the pointer
// stands at 4 * (130 - 125) = 20.
void GameCustomAnimManager::layoutProgressBar() {
    GameCustomAnimUI& ui = *customAnimUI_;
    const wk::SkeletonClipNode* clip = editor_.currentClip();
    const int c = editor_.currentFrameIndex();
    const int w0 = c / 125 * 125;
    const int w1 = w0 + 125;
    const int last = std::max(0, editor_.lastKeyFrame());
    const std::string start = GameCustomAnimEditor::parseLabelByFrameIndex(std::uint32_t(w0)).substr(0, 5);
    const std::string end = GameCustomAnimEditor::parseLabelByFrameIndex(std::uint32_t(w1)).substr(0, 5);
    for (auto [field, text] : {std::pair{&ui.progressStartTime, &start}, std::pair{&ui.progressEndTime, &end}}) {
        if (field->text() == *text) continue;
        field->textField().setText(*text);
        field->onResize();
    }

    wk::Graphics2D& marks = ui.progressBarFrame.graphics();
    wk::Graphics2D& line = ui.progressBarTimeLine.graphics();
    marks.clear();
    line.clear();
    if (clip && last + 1 > w0) {
        std::uint64_t ms = 0;
        // A key starts at the sum of the durations before it: 200 and 400 ms put the first two
        // keys at frames 0 and 5, and a third at 15. The starts do not go back, so the loop can
        // stop at the window's end.
        for (const std::uint32_t d : clip->durations()) {
            const auto f = static_cast<int>(ms / GameCustomAnimEditor::FRAME_MS);
            if (f >= w1) break;
            if (f >= w0) {
                marks.beginFill(0xFF00FF, 0.75);
                marks.drawRect(4.0 * (f - w0), 4, 4, 32);
                marks.endFill();
            }
            ms += d;
        }
        line.lineStyle(2, 0xFF00FF, 0.75);
        line.moveTo(0, 20);
        // The line runs to the end of the last key's own cell, or across the whole bar when the
        // clip goes on: with the last key at 137 in the window from 125 it ends at 4 * 13 = 52.
        line.lineTo(last + 1 > w1 ? GameCustomAnimUI::BAR_WIDTH : 4.0 * (last + 1 - w0), 20);
        line.lineStyleNone();
    }

    const std::string label = GameCustomAnimEditor::parseLabelByFrameIndex(std::uint32_t(c));
    // Cuts up "MM:SS,FF": frame 130 is "00:05,05", giving "05" for the frames and "00" above "05"
    // for minutes and seconds.
    const std::string ff = label.substr(6, 2);
    std::string ms = label.substr(0, 2);
    ms += '\n';
    ms += label.substr(3, 2);
    if (ui.progressBarCurrentTime_F.text() != ff) ui.progressBarCurrentTime_F.setText(ff);
    if (ui.progressBarCurrentTime_MS.text() != ms) ui.progressBarCurrentTime_MS.setText(ms);
    ui.progressBarPointer.setX(4.0 * (c - w0));

    if (MainGame* game = gameLevel_ ? gameLevel_->game() : nullptr; game && game->bOnStage()) {
        const double b = QORUtils::getBtnSize();
        ui.progressBar.setPosition(2.5 * b + 12, 4);
        // Leaves 2.5 buttons plus 12 units free on both sides; a stage narrower than that gives a
        // scale of 0 instead of a mirrored bar.
        ui.progressBar.setScaleX(std::max(0.0, game->stage().width() - 5 * b - 24) / GameCustomAnimUI::BAR_WIDTH);
        ui.progressBar.setScaleY(b / GameCustomAnimUI::BAR_HEIGHT);
    }
}

// Scrolls so that the top edge of the list marks the cursor, as a row plus the fraction of that
// key's duration. With rows 20 high, keys at 0, 5 and 15 and the cursor at 10, the key is row 1,
// the fraction is 5 * 40 / 400 = 0.5 and the position 30.
void GameCustomAnimManager::layoutFrameListScroll() {
    wk::ListControl& list = customAnimUI_->frameList;
    const wk::SkeletonClipNode* clip = editor_.currentClip();
    const int lastRow = editor_.lastKeyRow();
    if (!clip || lastRow < 0) return;
    const int c = editor_.currentFrameIndex();
    const auto& labels = editor_.frameList().labels;
    // The key at or before the cursor, and how far into its interval the cursor lies.
    int j = lastRow;
    if (c < editor_.lastKeyFrame()) {
        j = 0;
        while (j + 1 <= lastRow && static_cast<int>(GameCustomAnimEditor::parseFrameIndexByLabel(labels[std::size_t(j + 1)])) <= c) ++j;
    }
    const double fj = GameCustomAnimEditor::parseFrameIndexByLabel(labels[std::size_t(j)]);
    // A missing or zero duration leaves no interval to divide by; the list then scrolls to the top
    // of the key's row.
    const double dj = std::size_t(j) < clip->durations().size() ? clip->durations()[std::size_t(j)] : 0;
    const double h = list.rowHeight();
    const double wanted = dj == 0 ? h * j : h * (j + (c - fj) * GameCustomAnimEditor::FRAME_MS / dj);
    // A position beyond the list's range is skipped, and so is one already set.
    if (wanted != list.scrollPosition() && wanted <= list.maxScrollPosition()) list.setScrollPosition(wanted);
}

// The inverse of layoutFrameListScroll: position 30 with rows 20 high is row 1 and fraction 0.5;
// with that key at frame 5 lasting 400 ms the cursor goes to 5 + 10 * 0.5 = 10.
void GameCustomAnimManager::onScrollFrameListVerticalScrollBar() {
    if (!bScreenShown_) return;
    const wk::ListControl& list = customAnimUI_->frameList;
    const wk::SkeletonClipNode* clip = editor_.currentClip();
    if (!clip) return;
    const double h = list.rowHeight();
    const double p = list.scrollPosition();
    const int r = static_cast<int>(p / h);
    const double phi = (p - r * h) / h;
    // Blank rows after the last key have no duration, so scrolling into them leaves the cursor
    // alone.
    if (r > editor_.lastKeyRow() || std::size_t(r) >= clip->durations().size()) return;
    const double dr = clip->durations()[std::size_t(r)];
    const int next = static_cast<int>(GameCustomAnimEditor::parseFrameIndexByLabel(editor_.frameList().labels[std::size_t(r)])) +
                     static_cast<int>(std::lround(dr * phi / GameCustomAnimEditor::FRAME_MS));
    // A scroll made by layoutFrameListScroll maps back to the cursor it came from, and this check
    // ends the round trip.
    if (next == editor_.currentFrameIndex()) return;
    edit([next](GameCustomAnimEditor& ed) {
        ed.setCurrentFrameIndex(next);
        ed.applyModelToView();
    });
}

void GameCustomAnimManager::moveFrameIndexByProgressBarMover(double x, double) {
    if (!bScreenShown_ || editor_.currentFrameIndex() < 0) return;
    const int w0 = editor_.currentFrameIndex() / 125 * 125;
    // Dragging stays inside the current window: x is held below the bar's width and divided by 4
    // units per frame, so x = 47 in the window from 125 gives 125 + 11 = 136.
    const int next = w0 + static_cast<int>(std::clamp(x, 0.0, GameCustomAnimUI::BAR_WIDTH - 1) / 4);
    if (next == editor_.currentFrameIndex()) return;
    edit([next](GameCustomAnimEditor& ed) {
        ed.setCurrentFrameIndex(next);
        ed.applyModelToView();
    });
}

void GameCustomAnimManager::layoutFrameClipboard() {
    MainGame* game = gameLevel_ ? gameLevel_->game() : nullptr;
    if (!game || !game->bOnStage()) return;
    GameCustomAnimUI& ui = *customAnimUI_;
    const double W = game->stage().width();
    const double H = game->stage().height();
    const double b = QORUtils::getBtnSize();
    ui.frameBmp.setImage(frameBmpData_.get());
    // The picture has a large and a small size, with the height following the stage's proportions.
    // On an 800 by 600 stage with buttons of 50 the large one is 208 by 156, and its frame, 4
    // units larger both ways, lies at 472, 382.
    const double width = bClipboardExpanded_ ? 4 * b + 8 : 2 * b;
    const double height = W > 0 ? width * H / W : 0;
    ui.frameBmp.setScaleX(W > 0 ? width / W : 1);
    ui.frameBmp.setScaleY(H > 0 ? height / H : 1);
    ui.frameBmp.setPosition(2, 2);
    wk::Graphics2D& g = ui.frameBmpContainer.graphics();
    g.clear();
    g.lineStyle(1, 0x0000FF, 0.75);
    g.drawRoundRect(0, 0, width + 4, height + 4, 8, 8);
    g.lineStyleNone();
    ui.frameBmpContainer.setPosition(W - 2 * b - 16 - (width + 4), H - b - 8 - (height + 4));
}

void GameCustomAnimManager::onClickFrameClipboard() {
    bClipboardExpanded_ = !bClipboardExpanded_;
    layoutFrameClipboard();
}

void GameCustomAnimManager::layoutEditBtn() {
    MainGame* game = gameLevel_ ? gameLevel_->game() : nullptr;
    if (!game || !game->bOnStage()) return;
    const double W = game->stage().width();
    const double H = game->stage().height();
    const double b = QORUtils::getBtnSize();
    editBtn_->setSize(b, b);
    // With the panel up the button sits among its controls near the lower left; during live posing
    // it stands alone at the bottom centre.
    if (bScreenShown_) editBtn_->setPosition(2 * b + 16, H - 2 * b - 8);
    else editBtn_->setPosition((W - b) / 2, H - b - 4);
    // layoutAnimFrameUI may have disabled the button for want of a clip, yet during live posing it
    // must work to bring the editor back.
    if (!bScreenShown_) editBtn_->setEnabled(true);
}
