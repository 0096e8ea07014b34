/*
 * Builds a rod with a material of its own and sets it in a pose from a one-clip animation. The
 * base class's birth calls buildMesh() first and buildExtras() only when that gave a mesh.
 */
#include "gameobject/Fishingrod.h"

#include "animators/GameSkeletonAnimator.h"
#include "game/GameLevel.h"
#include "materials/GameMaterial.h"
#include "materials/GameMaterialManager.h"
#include "platform/anim/AnimationSet.h"
#include "platform/anim/SkeletonClipNode.h"
#include "platform/assetload/SkeletonClipData.h"
#include "platform/scene/Mesh.h"
#include "support/asset/EngineAsset.h"

namespace {

const HoldableProp::Spec& spec() {
    // The material getter is null because buildMesh() is overridden here; the base version would
    // call through it, so the two must change together.
    static const HoldableProp::Spec s{{"g_fishingrod.awd", "t_fishingrod.atf"}, "fishingrod_geom", "t_fishingrod",
                                      nullptr, wk::BoundingVolume::Kind::Box,
                                      {0, 0, 0}, {0, 0, 90}, {0, 0, -90}};
    return s;
}

}  // namespace

Fishingrod::Fishingrod(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : HoldableProp(std::move(uniqueName), gameLevel, std::move(nickName), spec()) {}

Fishingrod::~Fishingrod() = default;

wk::Mesh* Fishingrod::buildMesh() {
    // Its own material: diffuse texture, common light, colour transform; opaque, not repeated.
    GameMaterial* material = gameLevel_->gameMaterialManager()->createSimpleGameMaterail(true, false, false);
    return kit().mesh(kit().geometry("fishingrod_geom"), material, kit().settingFor("t_fishingrod"),
                      wk::BoundingVolume::Kind::Box, true);
}

void Fishingrod::buildExtras() {
    const EngineAsset* skeleton = kit().asset("skel_fishingrod");
    const EngineAsset* clip = kit().asset(POSE_CLIP);
    // Without the skeleton or the clip the rod keeps its mesh but gets no animator, so animator()
    // then returns null.
    if (!skeleton || !skeleton->skeleton() || !clip || !clip->clip()) return;
    animationSet_ = std::make_unique<wk::AnimationSet>(1);
    std::shared_ptr<wk::SkeletonClipNode> pose = wk::SkeletonClipNode::fromClipData(*clip->clip());
    // The node carries the same name the animator is given below; the two must match for the pose
    // to be found.
    pose->setName(POSE_CLIP);
    pose->looping = false;
    animationSet_->addNode(std::move(pose));
    // The animator gets a plain pointer to the set. The set is declared before it in the class and
    // so is destroyed after it.
    animator_ = std::make_unique<GameSkeletonAnimator>(animationSet_.get(), skeleton->skeleton(), POSE_CLIP);
    animator_->addMesh(mesh());
}
