/*
 * Puts a skeleton animation on a prop's mesh and makes the nodes it can play. The static helpers
 * turn a loaded clip or computed poses into a clip node. start() then places one node in a set and
 * binds an animator to it, and startFiltered() takes the same path after joining several clips in
 * a filter node.
 */
#include "gameobject/PropAnimation.h"

#include "animators/GameSkeletonAnimator.h"
#include "animators/GameSkeletonFilterNode.h"
#include "gameobject/CatalogueKit.h"
#include "platform/anim/AnimationSet.h"
#include "platform/anim/SkeletonClipNode.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/SceneMath.h"
#include "support/asset/EngineAsset.h"

PropAnimation::PropAnimation() = default;
// Defined here because the header only forward-declares the types that its unique_ptrs delete.
PropAnimation::~PropAnimation() = default;

bool PropAnimation::start(CatalogueKit& kit, wk::Mesh* mesh, const std::string& skeletonId, int jointsPerVertex,
                          std::shared_ptr<wk::AnimationNode> node) {
    const EngineAsset* a = kit.asset(skeletonId);
    const wk::Skeleton* skeleton = a ? a->skeleton() : nullptr;
    // All three are checked before anything changes, so a failed start leaves the mesh and the
    // members as they were.
    if (!mesh || !skeleton || !node) return false;
    mesh->setSkeleton(skeleton);
    set_ = std::make_unique<wk::AnimationSet>(jointsPerVertex);
    // Read before the move below empties node; the animator is given this name along with the set.
    const std::string name = node->name();
    set_->addNode(std::move(node));
    animator_ = std::make_unique<GameSkeletonAnimator>(set_.get(), skeleton, name);
    animator_->addMesh(mesh);
    return true;
}

std::shared_ptr<wk::SkeletonClipNode> PropAnimation::clip(CatalogueKit& kit, const std::string& clipId) {
    const EngineAsset* a = kit.asset(clipId);
    if (!a || !a->clip()) return nullptr;
    return wk::SkeletonClipNode::fromClipData(*a->clip());
}

std::shared_ptr<wk::SkeletonClipNode> PropAnimation::turnClip(const std::string& name, int joint, double h,
                                                              const double (&angles)[3],
                                                              const std::uint32_t (&durations)[3]) {
    auto node = std::make_shared<wk::SkeletonClipNode>(name);
    node->looping = true;
    node->highQuality = true;
    for (int i = 0; i < 3; ++i) {
        wk::SkeletonPose pose;
        // Sized so that joint is the last entry: joint 2 gives three entries, and only entry 2 is
        // turned and placed.
        pose.jointPoses.resize(static_cast<std::size_t>(joint) + 1);
        pose.jointPoses.back().orientation = wk::SceneMath::quatFromEuler({angles[i], 0.0, 0.0});
        pose.jointPoses.back().translation = {0.0, h, 0.0};
        node->addFrame(std::move(pose), durations[i]);
    }
    return node;
}

bool PropAnimation::startFiltered(
    CatalogueKit& kit, wk::Mesh* mesh, const std::string& skeletonId, const std::string& filterName,
    std::vector<std::pair<std::shared_ptr<wk::SkeletonClipNode>, std::vector<int>>> inputs) {
    auto filter = std::make_shared<GameSkeletonFilterNode>(filterName);
    // Both lists grow together, so input i keeps its joint list at the same index.
    for (auto& [node, joints] : inputs) {
        filter->inputs.push_back(std::move(node));
        filter->filterBone_a_v.push_back(std::move(joints));
    }
    return start(kit, mesh, skeletonId, 1, std::move(filter));
}

std::shared_ptr<wk::SkeletonClipNode> PropAnimation::restClip(const std::string& name, int jointCount) {
    auto node = std::make_shared<wk::SkeletonClipNode>(name);
    node->looping = true;
    wk::SkeletonPose pose;
    pose.jointPoses.resize(static_cast<std::size_t>(jointCount));
    node->addFrame(std::move(pose), 0);
    return node;
}
