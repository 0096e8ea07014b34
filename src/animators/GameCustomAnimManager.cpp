#include "animators/GameCustomAnimManager.h"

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
#include "platform/stage/Stage.h"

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
    auto* state = dynamic_cast<wk::SkeletonAnimationState*>(animator.activeState());
    return state ? state->skeletonPose(animator.skeleton()) : animator.outputPose();
}

}  // namespace

GameCustomAnimManager::GameCustomAnimManager(GameLevel* gameLevel) : gameLevel_(gameLevel) {}

GameCustomAnimManager::~GameCustomAnimManager() = default;

IUserCustomAnimOwner* GameCustomAnimManager::getUCAO() const {
    if (requestUCAOName_.empty() || !gameLevel_ || !gameLevel_->gameObjectManager()) return nullptr;
    return dynamic_cast<IUserCustomAnimOwner*>(gameLevel_->gameObjectManager()->findByName(requestUCAOName_));
}

GameUserCustomAnimationSet* GameCustomAnimManager::getUCAOAnimSet() const {
    if (editor_.set()) return editor_.set();
    return requestUCAOAnimator_ ? dynamic_cast<GameUserCustomAnimationSet*>(requestUCAOAnimator_->animationSet()) : nullptr;
}

GameSkeletonRRNode* GameCustomAnimManager::clonedRR() const {
    auto* set = getUCAOAnimSet();
    return set ? dynamic_cast<GameSkeletonRRNode*>(set->getNode(ANIM_CLONEDRR)) : nullptr;
}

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

void GameCustomAnimManager::handleUserCustomAnim(const qorcore&, IUserCustomAnimOwner* owner) {
    if (bOpen() || !owner || !owner->customAnimator()) return;
    requestUCAOName_ = owner->uniqueName();
    requestUCAOAnimator_ = owner->customAnimator();
    blockLevel(true);
    captureScreenToClipboard();
    listenToRender();
}

void GameCustomAnimManager::captureScreenToClipboard() {
    // The thumbnail's snapshot belongs to the screen; the flag makes the next step take the pose.
    bRequestCaptureScreen_ = true;
}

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
    const bool bStep = bScreenShown_ && timeline_.editMode() == GameCustomAnimTimeline::STEP;
    if (bStep) timeline_.step(renderCount_);
    ++renderCount_;
    if (bRequestCaptureScreen_) {
        if (bRequestMiror_) {
            bRequestMiror_ = false;
            applyModelToView();
        } else if (!bSetUp_) {
            openingSetup();
        } else if (currentAnimator_) {
            wk::SkeletonPose pose = currentAnimator_->outputPose();
            if (auto* rr = clonedRR()) rr->inverseComputeSkeletonPose(pose);
            editor_.setClipboard(pose);
            showModel();
        }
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
    backUpCurrentAnimSetPath_ = currentAnimSetPath_;
    backUpCurrentAnimIndex_ = editor_.currentAnimIndex();
    backUpCurrentFrameIndex_ = editor_.currentFrameIndex();
    backUpEditMode_ = timeline_.editMode();
    backUpShowRate_ = timeline_.currentShowRate();
    backUpShowState_ = timeline_.currentShowState();
    if (set->customAnimSetPath() != currentAnimSetPath_) {
        currentAnimSetPath_ = set->customAnimSetPath();
        editor_.setCurrentAnimIndex(-1);
        editor_.setCurrentFrameIndex(-1);
    }
    editor_.setSet(set);
    editor_.takeOpeningCopies();

    auto* ownerRR = dynamic_cast<GameSkeletonRRNode*>(set->getNode(requestUCAOAnimator_->RRNodeName()));
    wk::SkeletonPose pose = activePose(*requestUCAOAnimator_);
    if (ownerRR) ownerRR->inverseComputeSkeletonPose(pose);
    editor_.setClipboard(pose);
    clipboardClip_ = std::make_shared<wk::SkeletonClipNode>(ANIM_CLIPBOARD);
    clipboardClip_->highQuality = true;
    clipboardClip_->addFrame(pose, 0);
    set->addNode(clipboardClip_);

    std::shared_ptr<GameSkeletonRRNode> clone =
        ownerRR ? ownerRR->clone() : std::make_shared<GameSkeletonRRNode>();
    clone->setName(ANIM_CLONEDRR);
    clone->baseInput = clipboardClip_;
    set->addNode(clone);

    currentAnimator_ = std::make_unique<GameUserCustomSkeletonAnimator>(set, requestUCAOAnimator_->skeleton(), ANIM_CLONEDRR);
    moveMeshes(requestUCAOAnimator_, currentAnimator_.get());
    bSetUp_ = true;
    bScreenShown_ = true;

    const int cursor = editor_.currentFrameIndex();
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

void GameCustomAnimManager::showModel() {
    GameUserCustomAnimationSet* set = getUCAOAnimSet();
    GameSkeletonRRNode* rr = clonedRR();
    if (!set || !rr || !currentAnimator_) return;
    clipboardClip_->frames()[0] = editor_.clipboard();
    clipboardClip_->notifyFramesChanged();
    std::shared_ptr<wk::AnimationNode> input = clipboardClip_;
    if (!editor_.showsClipboard()) input = set->customAnim_v()[std::size_t(editor_.currentAnimIndex())];
    rr->baseInput = input;
    if (bRequestMiror_) {
        currentAnimator_->deltaUpdate(0);
        return;
    }
    // The input's own state is put at the cursor: its time counts from its own offset.
    const double target = editor_.showsClipboard() ? 0.0 : double(editor_.currentFrameIndex()) * GameCustomAnimEditor::FRAME_MS;
    if (wk::AnimationState* in = currentAnimator_->getAnimationState(*input))
        in->setOffset(currentAnimator_->absoluteTime() - target);
    currentAnimator_->deltaUpdate(0);
}

void GameCustomAnimManager::edit(const std::function<void(GameCustomAnimEditor&)>& operation) {
    if (!bScreenShown_) return;
    operation(editor_);
    showModel();
}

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
    bRequestMiror_ = true;
    editor_.onClickMirorFrameBtn();
    showModel();
    captureScreenToClipboard();
}

void GameCustomAnimManager::onClickEditBtn() {
    if (forgetLostOwner()) {
        bScreenShown_ = true;
        onClickCancelBtn();
        return;
    }
    if (!bSetUp_ || !requestUCAOAnimator_ || !currentAnimator_) return;
    if (bScreenShown_) {
        const wk::SkeletonPose shown = currentAnimator_->outputPose();
        moveMeshes(currentAnimator_.get(), requestUCAOAnimator_);
        requestUCAOAnimator_->deltaUpdate(0);
        GameUserCustomAnimationSet* set = getUCAOAnimSet();
        auto* delta = dynamic_cast<GameSkeletonDeltaNode*>(set->getNode(requestUCAOAnimator_->DeltaNodeName()));
        auto* rrNode = set->getNode(requestUCAOAnimator_->RRNodeName());
        auto* rrState = rrNode ? dynamic_cast<wk::SkeletonAnimationState*>(requestUCAOAnimator_->getAnimationState(*rrNode)) : nullptr;
        if (delta && rrState) {
            const wk::SkeletonPose base = rrState->skeletonPose(requestUCAOAnimator_->skeleton());
            delta->computeDeltaSkeletonPose(base, shown);
        }
        requestUCAOAnimator_->deltaUpdate(0);
        bScreenShown_ = false;
        blockLevel(false);
        renderConnection_.disconnect();
    } else {
        wk::SkeletonPose pose = activePose(*requestUCAOAnimator_);
        moveMeshes(requestUCAOAnimator_, currentAnimator_.get());
        if (auto* rr = clonedRR()) rr->inverseComputeSkeletonPose(pose);
        bScreenShown_ = true;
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
    currentAnimSetPath_ = backUpCurrentAnimSetPath_;
    editor_.setCurrentAnimIndex(backUpCurrentAnimIndex_);
    editor_.setCurrentFrameIndex(backUpCurrentFrameIndex_);
    timeline_.setShow(backUpShowRate_, backUpShowState_);
    timeline_.setEditMode(backUpEditMode_);
    editor_.reloadClips(gameLevel_ && gameLevel_->game() ? gameLevel_->game()->gameSupport() : nullptr);
    close(true);
}

void GameCustomAnimManager::ceaseToBeCurrent() {
    if (!bOpen()) return;
    forgetLostOwner();
    if (!bSetUp_) {
        endCustomAnim();
        return;
    }
    bScreenShown_ = true;  // Cancel closes from the screen
    onClickCancelBtn();
}

void GameCustomAnimManager::close(bool bCancel) {
    IUserCustomAnimOwner* owner = getUCAO();
    endCustomAnim();
    if (owner) owner->notifyCustomAnimCompleted(bCancel);
}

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
    editor_.setSet(nullptr);
    bSetUp_ = bScreenShown_ = bRequestCaptureScreen_ = bRequestMiror_ = false;
    renderCount_ = 0;
    blockLevel(false);
    renderConnection_.disconnect();
}
