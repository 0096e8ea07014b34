#pragma once

#include "game/GameEvent.h"
#include "gameobject/CatalogueKit.h"
#include "gameobject/FlameSheet.h"
#include "obj/base/GameObject.h"

#include <array>
#include <climits>
#include <memory>

class GameSheetAnimator;

namespace wk {
class Mover;
}

// The launch site's rocket: three stages, an escape tower, a ring and four panels stacked on the
// third stage, with four flames. Once fired it runs a timed staging sequence, counted from the
// first firing, and tells its level the end of each phase by an event, every tick until the
// level moves it on.
class SaturnV : public GameObject {
public:
    static constexpr const char* EVENT_Rocket1End = "EVENT_Rocket1End";
    static constexpr const char* EVENT_Rocket2End = "EVENT_Rocket2End";
    static constexpr const char* EVENT_Rocket3End = "EVENT_Rocket3End";
    // Phase ends, in ms after the first firing.
    static constexpr int ROCKET1_END = 35000;
    static constexpr int ROCKET2_END = 55000;
    static constexpr int ROCKET3_END = 100000;
    static constexpr int FIRE_OVER_END = 200000;

    SaturnV(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});
    ~SaturnV() override;

    void actOnBirth() override;
    void actOnTimeTick() override;

    // The phases; none checks the one before.
    void fireRocket1();
    void fireRocket2();
    void fireRocket3();
    void fireOver();

    // 0 idle, 1 to 4 the phase under way.
    int fireState = 0;

    wk::Mesh* rocket1_mesh = nullptr;
    wk::Mesh* rocket2_mesh = nullptr;
    wk::Mesh* rocket3_mesh = nullptr;
    wk::Mesh* escaperocket_mesh = nullptr;
    wk::Mesh* separatecircle_mesh = nullptr;
    wk::Mesh* rocket3board1_mesh = nullptr;
    wk::Mesh* rocket3board2_mesh = nullptr;
    wk::Mesh* rocket3board3_mesh = nullptr;
    wk::Mesh* rocket3board4_mesh = nullptr;
    wk::Mesh* rocket1flame_mesh = nullptr;
    wk::Mesh* rocket2flame_mesh = nullptr;
    wk::Mesh* rocket3flame_mesh = nullptr;
    wk::Mesh* escaperocketflame_mesh = nullptr;

    // Flames in the order first, second, third stage, escape tower.
    GameSheetAnimator* flameAnimator(int i) const { return flames_[i].animator.get(); }
    wk::MaterialSetting* flameSetting() const { return flameSetting_; }
    // Movers of the first, second and third stage, the ring, the escape tower and the panels.
    wk::Mover* rocket1Mover() const { return rocket1Mover_.get(); }
    wk::Mover* rocket2Mover() const { return rocket2Mover_.get(); }
    wk::Mover* rocket3Mover() const { return rocket3Mover_.get(); }
    wk::Mover* boardMover(int i) const { return boardMovers_[i].get(); }

private:
    struct Flame {
        wk::Mesh* mesh = nullptr;
        std::unique_ptr<GameSheetAnimator> animator;
    };
    // Moves a part out of the stack to the scene root, where it stands.
    void leaveStack(wk::Mesh* mesh);
    void show(wk::Mesh* mesh, bool visible);

    CatalogueKit kit_;
    FlameSheet sheet_;
    std::array<Flame, 4> flames_;
    wk::MaterialSetting* flameSetting_ = nullptr;
    std::unique_ptr<wk::Mover> rocket1Mover_, rocket2Mover_, rocket3Mover_, circleMover_, escapeMover_;
    std::array<std::unique_ptr<wk::Mover>, 4> boardMovers_;
    int fireTime_ = INT_MAX;
    bool built_ = false;
    const GameEvent rocket1End_{EVENT_Rocket1End};
    const GameEvent rocket2End_{EVENT_Rocket2End};
    const GameEvent rocket3End_{EVENT_Rocket3End};
};
