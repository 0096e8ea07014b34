#pragma once

#include "collision/GameCollisionManager.h"
#include "gameobject/CatalogueKit.h"
#include "obj/base/GameObject.h"
#include "platform/core/Signal.h"

#include <memory>

class GameButton;
class GameEvent;

namespace wk {
class Mover;
}

// The lift up the launch tower. A released button takes in whoever stands in its rider zone and
// sends it up or down; it speeds up, cruises, brakes into its stop and lets its riders out there.
class ElevatorLift : public GameObject {
public:
    static constexpr const char* UP_BUTTON_SUFFIX = "_upBtn";
    static constexpr const char* DOWN_BUTTON_SUFFIX = "_downBtn";
    static constexpr double TOP_Y = 10800.0;
    static constexpr double BOTTOM_Y = 560.0;
    static constexpr double CRUISE_SPEED = 4.0;
    // Where braking starts: a stop less the 800 units braking from cruise takes.
    static constexpr double BRAKE_UP_Y = 10000.0;
    static constexpr double BRAKE_DOWN_Y = 1360.0;

    ElevatorLift(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});
    ~ElevatorLift() override;

    void actOnBirth() override;
    void actOnTimeTick() override;

    wk::Mesh* liftMesh() const { return liftMesh_; }
    wk::Mover* mover() const { return mover_.get(); }
    wk::CollisionCapsule* riderZone() const { return riderZone_; }
    GameButton* upButton() const { return upButton_.get(); }
    GameButton* downButton() const { return downButton_.get(); }
    bool goingUp() const { return bUp_; }

protected:
    void onTriggerEndUpBtn(const GameEvent& event);
    void onTriggerEndDownBtn(const GameEvent& event);

private:
    void start(bool up);
    void checkChildIn();
    void checkChildOut();
    bool isButtonMesh(const wk::SceneNode* node) const;

    std::unique_ptr<GameButton> upButton_;
    std::unique_ptr<GameButton> downButton_;
    CatalogueKit kit_;
    wk::Mesh* liftMesh_ = nullptr;
    std::unique_ptr<wk::Mover> mover_;
    wk::CollisionCapsule* riderZone_ = nullptr;
    GameCollisionManager::CollectVector found_;
    bool bUp_ = true;
    wk::ScopedConnection upConnection_;
    wk::ScopedConnection downConnection_;
};
