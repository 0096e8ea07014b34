#pragma once

#include "collision/GameCollisionManager.h"
#include "gameobject/BackdropParts.h"
#include "gameobject/CatalogueKit.h"
#include "obj/base/FocusableGameObject.h"
#include "obj/player/script/IScriptPlayer.h"
#include "platform/core/Signal.h"

#include <memory>
#include <string>

class GameButton;
class GameEvent;
class ScriptPlayerMovementController;

// The moon city's truck. Under control its held keys and speed words go into its own input
// script; while its drive mode is on it replays that script, so a drive plays again on later
// visits, and carries whoever stands in its seat zone. In work mode a ball in front of it rolls
// and grows with the distance driven and turns red at full size.
class MoonTruck : public FocusableGameObject, public virtual IScriptPlayer {
public:
    static constexpr const char* DRIVE_BUTTON_SUFFIX = "DriveButton";
    static constexpr const char* WORK_BUTTON_SUFFIX = "WorkButton";
    static constexpr double MAX_MOVE_VELOCITY = 20.0;
    static constexpr double BALL_START_SCALE = 16.0;
    static constexpr double BALL_FULL_SCALE = 256.0;
    static constexpr double BALL_RED_OFFSET = 128.0;
    static constexpr double BALL_RADIUS = 256.0;

    MoonTruck(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});
    ~MoonTruck() override;

    void actOnBirth() override;
    void actOnTimeTick() override;
    wk::Entity* getMainEntity() override;

    bool handleGameOpt() override;
    bool handleInputWords() override;
    std::optional<std::string> getResponseWords() override { return "[control]" + uniqueName(); }
    // The ball's scene position, shown or not.
    void populateFocusPosition(glm::dvec3& pos) override;
    void notifyCheckFocusUsage() override;

    wk::Entity* playerEntity() override;
    ScriptPlayerMovementController* playerMovementController() override { return controller_.get(); }
    wk::CollisionShape* blockCollisionElement() override;

    void onClickDriveButton(const GameEvent& e);
    void onClickWorkButton(const GameEvent& e);
    // Ends work mode; the ball keeps its size and colour while hidden.
    void ceaseWork();

    wk::Mesh* moontruckMesh() const { return body_; }
    void setMoontruckMesh(wk::Mesh* m) { body_ = m; }
    wk::Mesh* moontruckemitterMesh() const { return emitter_; }
    void setMoontruckemitterMesh(wk::Mesh* m) { emitter_ = m; }
    wk::Mesh* moontruckworkballMesh() const { return ball_; }
    void setMoontruckworkballMesh(wk::Mesh* m) { ball_ = m; }
    wk::CollisionCapsule* moontruckBlockCollision() const { return block_; }
    wk::CollisionSphere* moontruckAttachCollision() const { return seat_; }
    wk::CollisionSphere* moontruckworkballCollision() const { return ballCollision_; }
    void setMoontruckworkballCollision(wk::CollisionSphere* s) { ballCollision_ = s; }
    wk::MaterialSetting* workballSetting() const { return ballSetting_; }
    wk::MaterialSetting* emitterSetting() const { return emitterSetting_; }
    GameButton* driveButton() const { return driveButton_.get(); }
    GameButton* workButton() const { return workButton_.get(); }

    bool bDrive = false;
    bool bWork = false;
    double workAtX = 0.0;
    double workAtZ = 0.0;

private:
    void driveStep();
    void workStep();
    void ridersOut();
    void ridersIn();
    // Carried along but never a rider: the truck's own parts, the camera and the name tags.
    bool keepsChild(const wk::SceneNode* node) const;
    wk::SceneNode* levelCamera() const;
    void showSpeed();

    std::unique_ptr<GameButton> driveButton_;
    std::unique_ptr<GameButton> workButton_;
    CatalogueKit kit_;
    wk::Mesh* body_ = nullptr;
    wk::Mesh* emitter_ = nullptr;
    wk::Mesh* ball_ = nullptr;
    wk::MaterialSetting* emitterSetting_ = nullptr;
    wk::MaterialSetting* ballSetting_ = nullptr;
    wk::CollisionCapsule* block_ = nullptr;
    wk::CollisionSphere* seat_ = nullptr;
    wk::CollisionSphere* ballCollision_ = nullptr;
    std::unique_ptr<ScriptPlayerMovementController> controller_;
    TextureFlow emitterFlow_;
    TextureFlow ballFlow_;
    GameCollisionManager::CollectVector found_;
    wk::ScopedConnection driveConnection_;
    wk::ScopedConnection workConnection_;
};
