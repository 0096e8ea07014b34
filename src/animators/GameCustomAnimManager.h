#pragma once

#include "animators/GameCustomAnimEditor.h"
#include "animators/GameCustomAnimTimeline.h"
#include "platform/core/Signal.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class GameCustomAnimUI;
class GameLevel;
class GameSkeletonRRNode;
class GameUserCustomAnimationSet;
class GameUserCustomSkeletonAnimator;
class IUserCustomAnimOwner;
class qorcore;

namespace wk {
class Image;
class ListControl;
class QORButton;
class SkeletonAnimator;
class SkeletonClipNode;
}

// The keyframe editor of the player's custom clips, opened for one owner over the frozen level.
// While its screen shows, the owner's meshes follow the editor's own animator, which plays a
// clone of the owner's retarget node over the clipboard or the edited clip; "~" swaps to live
// posing of the owner and back. OK stores the clips in the story, Cancel reloads them.
class GameCustomAnimManager {
public:
    static constexpr const char* ANIM_CLIPBOARD = GameCustomAnimEditor::ANIM_CLIPBOARD;
    static constexpr const char* ANIM_CLONEDRR = "anim_clonedrr";
    static constexpr const char* ANIM_OF_SYSTEM_TAG = "anim_";

    explicit GameCustomAnimManager(GameLevel* gameLevel);
    virtual ~GameCustomAnimManager();

    GameCustomAnimManager(const GameCustomAnimManager&) = delete;
    GameCustomAnimManager& operator=(const GameCustomAnimManager&) = delete;

    GameLevel* gameLevel() const { return gameLevel_; }
    // Opens the editor for the owner; ignored while it is open.
    virtual void handleUserCustomAnim(const qorcore&, IUserCustomAnimOwner* owner);
    // The level stops being current: an open editor closes as Cancel does, before the objects die.
    void ceaseToBeCurrent();

    // The editor's step, once per render after the level's own frame.
    void onRender();

    // Runs a clip or key operation and shows its result on the owner.
    void edit(const std::function<void(GameCustomAnimEditor&)>& operation);
    void onClickCopyFrameBtn();
    void onClickCutFrameBtn();
    void onClickMirorFrameBtn();
    void onClickEditBtn();
    void onClickOkBtn();
    void onClickCancelBtn();
    void onClickFrameClipboard();
    // The frame list was scrolled by the user: the cursor follows into the key row's interval.
    void onScrollFrameListVerticalScrollBar();
    // Sets the cursor from a point of the progress bar's own 500-pixel space.
    void moveFrameIndexByProgressBarMover(double x, double y);
    void onResize();

    GameCustomAnimEditor& editor() { return editor_; }
    GameCustomAnimTimeline& timeline() { return timeline_; }
    bool bOpen() const { return !requestUCAOName_.empty(); }
    bool bScreenShown() const { return bScreenShown_; }
    bool bLivePosing() const { return bOpen() && bSetUp_ && !bScreenShown_; }
    bool bRequestCaptureScreen() const { return bRequestCaptureScreen_; }
    int renderCount() const { return renderCount_; }
    const std::string& requestUCAOName() const { return requestUCAOName_; }
    GameUserCustomSkeletonAnimator* requestUCAOAnimator() const { return requestUCAOAnimator_; }
    GameUserCustomSkeletonAnimator* currentAnimator() const { return currentAnimator_.get(); }
    GameCustomAnimUI& customAnimUI() { return *customAnimUI_; }
    wk::QORButton& editBtn() { return *editBtn_; }
    bool bClipboardExpanded() const { return bClipboardExpanded_; }
    const wk::Image* frameBmpData() const { return frameBmpData_.get(); }

protected:
    GameLevel* gameLevel_;

private:
    IUserCustomAnimOwner* getUCAO() const;
    GameUserCustomAnimationSet* getUCAOAnimSet() const;
    GameSkeletonRRNode* clonedRR() const;
    // Whether the owner has left the registry; then its animator is forgotten.
    bool forgetLostOwner();
    void listenToRender();
    void blockLevel(bool bBlock);
    void captureScreenToClipboard();
    void openingSetup();
    void applyModelToView();
    void showModel();
    void endCustomAnim();
    void close(bool bCancel);
    void wireControls();
    void showScreen(bool bShow);
    void releaseFrameBmp();
    // The screen shows the editor's rows, name, labels and enabled states.
    void syncView();
    void syncList(wk::ListControl& list, const GameCustomAnimEditor::Rows& rows);
    void layoutAnimFrameUI();
    void layoutProgressBar();
    void layoutFrameListScroll();
    void layoutFrameClipboard();
    void layoutEditBtn();
    // A user change of a list or the name box; none while the editor fills them.
    void onUserEdit(const std::function<void(GameCustomAnimEditor&)>& operation);

    GameCustomAnimEditor editor_{nullptr};
    GameCustomAnimTimeline timeline_{editor_};
    std::string backUpEditMode_;
    std::string backUpShowState_;
    double backUpShowRate_ = -1;
    std::string currentAnimSetPath_;
    std::string backUpCurrentAnimSetPath_;
    int backUpCurrentAnimIndex_ = -1;
    int backUpCurrentFrameIndex_ = -1;
    std::string requestUCAOName_;
    GameUserCustomSkeletonAnimator* requestUCAOAnimator_ = nullptr;
    std::unique_ptr<GameUserCustomSkeletonAnimator> currentAnimator_;
    std::shared_ptr<wk::SkeletonClipNode> clipboardClip_;
    bool bSetUp_ = false;
    bool bScreenShown_ = false;
    bool bRequestCaptureScreen_ = false;
    bool bRequestMiror_ = false;
    int renderCount_ = 0;
    bool bClipboardExpanded_ = true;
    bool bMouseDownProgressStartTime_ = false;
    bool bMouseDownProgressEndTime_ = false;
    bool bFilling_ = false;
    std::unique_ptr<GameCustomAnimUI> customAnimUI_;
    std::unique_ptr<wk::QORButton> editBtn_;
    std::shared_ptr<wk::Image> frameBmpData_;
    std::vector<wk::ScopedConnection> controlConnections_;
    wk::ScopedConnection renderConnection_;
    wk::ScopedConnection resizeConnection_;
};
