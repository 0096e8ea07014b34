#pragma once

#include "obj/base/GameObject.h"

#include <memory>
#include <string>

class GameSkeletonAnimator;
class GameUVAnimator;

namespace wk {
class CollisionSphere;
class Geometry;
class Mesh;
struct MaterialSetting;
}  // namespace wk

// A small round button on a prop, pressed by a hand (a shape on the TRIGGER channel) in its
// touch sphere: it shows its pressed pose and an expanding circle while touched and sends
// "trigger_begin" and "trigger_end". Its prop owns it, calls its birth and hangs its mesh.
class GameButton : public GameObject {
public:
    static constexpr const char* TRIGGER_BEGIN = "trigger_begin";
    static constexpr const char* TRIGGER_END = "trigger_end";
    static constexpr double TOUCH_RADIUS = 2.5;
    static constexpr double PRESSED_TIME = 40;

    GameButton(std::string uniqueName, GameLevel* gameLevel);
    ~GameButton() override;

    // Fails with an error naming what is missing (the shared element or an asset).
    void actOnBirth() override;
    void actOnTimeTick() override;
    wk::Entity* getMainEntity() override;

    wk::Mesh* buttonMesh() const { return buttonMesh_.get(); }
    wk::Mesh* circleMesh() const { return circleMesh_.get(); }
    wk::CollisionSphere* buttonCollision() const { return buttonCollision_.get(); }
    bool bInTouch() const { return _bInTouch; }
    GameSkeletonAnimator* popAnimator() const { return popAnimator_.get(); }
    GameUVAnimator* circleAnimator() const { return circleAnimator_.get(); }

private:
    bool _bInTouch = false;
    std::unique_ptr<wk::MaterialSetting> buttonSetting_;
    std::unique_ptr<wk::MaterialSetting> circleSetting_;
    std::unique_ptr<wk::Geometry> circleGeometry_;
    std::unique_ptr<wk::Mesh> buttonMesh_;
    std::unique_ptr<wk::Mesh> circleMesh_;
    std::unique_ptr<wk::CollisionSphere> buttonCollision_;
    std::unique_ptr<GameSkeletonAnimator> popAnimator_;
    std::unique_ptr<GameUVAnimator> circleAnimator_;
};
