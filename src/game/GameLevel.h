#pragma once

#include "platform/core/Signal.h"
#include "platform/render3d/SceneView.h"
#include "platform/scene/PickResult.h"

#include <memory>
#include <string>

class GameAction;
class GameCollisionManager;
class GameCustomAnimManager;
class GameMaterialManager;
class GameObjectManager;
class GamePartition3D;
class GamePathManager;
class GameQuickCustomAnimManager;
class GameSayManager;
class GameScriptManager;
class MainGame;

// The 3D view of one level and the owner of everything that lives only while it is current:
// its action, its per-level managers, the level clock and the block, pause and time-stop flags.
// While current it runs the frame loop once per render.
class GameLevel : public wk::SceneView {
public:
    static constexpr int FRAME_DELTA_TIME = 40;

    GameLevel(std::string uniqueName, MainGame* game, int currentIndex);
    ~GameLevel() override;

    void requestLevelBlock() { bBlockRequested_ = true; }
    void requestLevelUnblock() { bUnblockRequested_ = true; }
    void requestLevelPause() { bPauseRequested_ = true; }
    void requestLevelResume() { bResumeRequested_ = true; }
    void requestLevelTimeStop() { bTimeStopRequested_ = true; }
    void requestLevelTimeIn() { bTimeInRequested_ = true; }

    virtual void initLevel();
    virtual void gotToBeCurrent();
    virtual void ceaseToBeCurrent();
    virtual void notifyResize();

    double getViewClickX() const;
    double getViewClickY() const;
    double getViewMoveX() const;
    double getViewMoveY() const;
    // What lies under this render's click; false when there is no click or no hit.
    bool getViewClickCollision(wk::PickResult& result);

    // One whole frame; the stage's render event calls it while the level is current.
    void render();

    int renderCount() const { return renderCount_; }
    int levelTime() const { return levelTime_; }
    // Puts the clock at a recorded time, as a replay from there would.
    void setLevelTimeForTest(int levelTime) { levelTime_ = levelTime; }
    MainGame* game() const { return game_; }
    GameAction* gameAction() const { return gameAction_.get(); }
    GameObjectManager* gameObjectManager() const { return gameObjectManager_.get(); }
    GameMaterialManager* gameMaterialManager() const { return gameMaterialManager_.get(); }
    GameCustomAnimManager* gameCustomAnimManager() const { return gameCustomAnimManager_.get(); }
    GameQuickCustomAnimManager* gameQuickCustomAnimManager() const { return gameQuickCustomAnimManager_.get(); }
    GameSayManager* gameSayManager() const { return gameSayManager_.get(); }
    GameCollisionManager* gameCollisionManager() const { return gameCollisionManager_.get(); }
    GameScriptManager* gameScriptManager() const { return gameScriptManager_.get(); }
    GamePathManager* gamePathManager() const { return gamePathManager_.get(); }
    bool bLevelBlocked() const { return bLevelBlocked_; }
    bool bLevelPaused() const { return bLevelPaused_; }
    bool bLevelTimeStopped() const { return bLevelTimeStopped_; }
    const std::string& uniqueName() const { return uniqueName_; }
    int currentIndex() const { return currentIndex_; }
    bool bCurrent() const { return bCurrent_; }

    // The scene's partition as the level class installed it; nullptr before that.
    GamePartition3D* gamePartition() const { return gamePartition_; }
    // Gives the scene this partition. Level classes call it in their constructors before they
    // register any object.
    void installPartition(std::unique_ptr<GamePartition3D> partition);

protected:
    // Every level class calls this first in its constructor: it makes the level action, then the
    // per-level managers, in their fixed order.
    void constructLevel();
    // A level with its own script handling swaps the default manager right after constructLevel.
    void replaceScriptManager(std::unique_ptr<GameScriptManager> manager);

    virtual std::unique_ptr<GameAction> createGameAction();
    // The level's own per-render step: pending requests, then the clock.
    virtual void notifyLevelRender();

private:
    std::string uniqueName_;
    MainGame* game_;
    int currentIndex_;

    std::unique_ptr<GameAction> gameAction_;
    std::unique_ptr<GameObjectManager> gameObjectManager_;
    std::unique_ptr<GameMaterialManager> gameMaterialManager_;
    std::unique_ptr<GameCustomAnimManager> gameCustomAnimManager_;
    std::unique_ptr<GameQuickCustomAnimManager> gameQuickCustomAnimManager_;
    std::unique_ptr<GameSayManager> gameSayManager_;
    std::unique_ptr<GameCollisionManager> gameCollisionManager_;
    std::unique_ptr<GameScriptManager> gameScriptManager_;
    std::unique_ptr<GamePathManager> gamePathManager_;

    GamePartition3D* gamePartition_ = nullptr;

    int renderCount_ = 0;
    int levelTime_ = 0;
    bool bLevelBlocked_ = false;
    bool bBlockRequested_ = false;
    bool bUnblockRequested_ = false;
    bool bLevelPaused_ = false;
    bool bPauseRequested_ = false;
    bool bResumeRequested_ = false;
    bool bLevelTimeStopped_ = false;
    bool bTimeStopRequested_ = false;
    bool bTimeInRequested_ = false;
    int stopValue_ = -1;
    bool bCurrent_ = false;

    wk::ScopedConnection enterFrameConnection_;
    wk::ScopedConnection renderConnection_;
};
