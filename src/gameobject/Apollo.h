#pragma once

#include "collision/GameCollisionManager.h"
#include "game/GameEvent.h"
#include "gameobject/CatalogueKit.h"
#include "gameobject/FlameSheet.h"
#include "obj/base/FocusableGameObject.h"

#include <array>
#include <memory>

class GameSheetAnimator;
class SeniorChair;

namespace wk {
class Mover;
}

// The command capsule on the rocket. Whoever steps into its door zone is taken in and seated by
// the capsule's child count, each entry announced; once fired it climbs with everyone inside.
class Apollo : public FocusableGameObject {
public:
    static constexpr const char* APOLLO_ENTER = "apollo_enter";
    // Riders are taken in while the capsule has fewer children than this.
    static constexpr std::size_t FULL_CHILD_COUNT = 7;

    Apollo(std::string uniqueName, GameLevel* gameLevel);
    ~Apollo() override;

    void actOnBirth() override;
    void actOnTimeTick() override;
    wk::Entity* getMainEntity() override;

    // Lights the flame and starts the climb.
    void fireApollo();

    wk::Mesh* apollMesh() const { return mesh_; }
    wk::Mesh* apolloFlameMesh() const { return flameMesh_; }
    SeniorChair* seat(int i) const { return seats_[i].get(); }
    wk::CollisionCapsule* doorCollision() const { return door_; }
    GameSheetAnimator* flameAnimator() const { return flameAnimator_.get(); }
    wk::Mover* mover() const { return mover_.get(); }

private:
    std::array<std::unique_ptr<SeniorChair>, 3> seats_;
    CatalogueKit kit_;
    FlameSheet sheet_;
    wk::Mesh* mesh_ = nullptr;
    wk::Mesh* flameMesh_ = nullptr;
    wk::MaterialSetting* flameSetting_ = nullptr;
    std::unique_ptr<GameSheetAnimator> flameAnimator_;
    wk::CollisionCapsule* door_ = nullptr;
    std::unique_ptr<wk::Mover> mover_;
    GameCollisionManager::CollectVector found_;
    const GameEvent enter_{APOLLO_ENTER};
};
