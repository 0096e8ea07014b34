#pragma once

#include "gameobject/HoldableProp.h"

#include <memory>

class GameSkeletonAnimator;

namespace wk {
class AnimationSet;
}

// A fishing rod held at its butt, posed once by its single clip and never advanced; the
// childhood level hangs the fishing tin on its joint 2.
class Fishingrod : public HoldableProp {
public:
    static constexpr const char* POSE_CLIP = "anim_fishingrod_pose";

    Fishingrod(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});
    ~Fishingrod() override;

    wk::Mesh* fishingrodMesh() const { return mesh(); }
    const glm::dvec3& fishingrodHoldPosition() const { return holdPosition_; }
    GameSkeletonAnimator* animator() const { return animator_.get(); }

protected:
    wk::Mesh* buildMesh() override;
    void buildExtras() override;

private:
    std::unique_ptr<wk::AnimationSet> animationSet_;
    std::unique_ptr<GameSkeletonAnimator> animator_;
};
