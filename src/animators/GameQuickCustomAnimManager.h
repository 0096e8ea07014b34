#pragma once

#include "platform/core/Signal.h"
#include "platform/scene/Skeleton.h"

#include <memory>
#include <string>

class GameLevel;
class GameQuickCustomAnimUI;
class GameUserCustomAnimationSet;
class IUserCustomAnimOwner;
class qorcore;

namespace wk {
class SkeletonClipNode;
}

// The quick animation recorder: while the level runs, every "~" takes the owner's pose as the
// next key, 200 ms after the one before. OK adds the clip to the custom clips, stores them and
// has the owner play it; Cancel drops it.
class GameQuickCustomAnimManager {
public:
    static constexpr std::uint32_t KEY_SPACING_MS = 5 * 40;

    explicit GameQuickCustomAnimManager(GameLevel* gameLevel);
    virtual ~GameQuickCustomAnimManager();

    GameQuickCustomAnimManager(const GameQuickCustomAnimManager&) = delete;
    GameQuickCustomAnimManager& operator=(const GameQuickCustomAnimManager&) = delete;

    GameLevel* gameLevel() const { return gameLevel_; }
    // Starts a recording for the owner; ignored while one runs.
    virtual void handleUserQuickCustomAnim(const qorcore&, IUserCustomAnimOwner* owner);
    // The level stops being current: a recording closes as Cancel does.
    void ceaseToBeCurrent();

    void onRender();
    void onClickKeyBtn();
    void onClickOkBtn();
    void onClickCancelBtn();

    bool bOpen() const { return !requestUCAOName_.empty(); }
    GameQuickCustomAnimUI& quickCustomAnimUI() { return *quickCustomAnimUI_; }
    const wk::SkeletonClipNode* animNode() const { return animNode_.get(); }
    bool bLastDiffent() const { return bLastDiffent_; }
    // The information's HTML, as the screen shows it.
    std::string recInfoText() const;

protected:
    GameLevel* gameLevel_;

private:
    IUserCustomAnimOwner* getUCAO() const;
    GameUserCustomAnimationSet* getUCAOAnimSet() const;
    void appendFrame();
    void showRectInfo();
    void endQuickCustomAnim();

    std::unique_ptr<GameQuickCustomAnimUI> quickCustomAnimUI_;
    std::string requestUCAOName_;
    std::shared_ptr<wk::SkeletonClipNode> animNode_;
    wk::SkeletonPose lastAppendSP_;
    bool bLastDiffent_ = false;
    wk::ScopedConnection renderConnection_;
    wk::ScopedConnection okConnection_, cancelConnection_, keyConnection_;
};
