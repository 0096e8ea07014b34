#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CatalogueKit;
class GameSkeletonAnimator;

namespace wk {
class AnimationNode;
class AnimationSet;
class Mesh;
class SkeletonClipNode;
}  // namespace wk

// A prop's skeleton animation: its set and the animator that plays one node of it on the prop's
// mesh. Declared after the prop's kit so the animator goes before the mesh it poses.
class PropAnimation {
public:
    PropAnimation();
    ~PropAnimation();
    PropAnimation(const PropAnimation&) = delete;
    PropAnimation& operator=(const PropAnimation&) = delete;

    // Skins the mesh with the skeleton and plays node on it; nothing (false) without a mesh,
    // a skeleton or a node.
    bool start(CatalogueKit& kit, wk::Mesh* mesh, const std::string& skeletonId, int jointsPerVertex,
               std::shared_ptr<wk::AnimationNode> node);
    // Plays a filter node named filterName whose input i gives the joints inputs[i].second.
    bool startFiltered(CatalogueKit& kit, wk::Mesh* mesh, const std::string& skeletonId, const std::string& filterName,
                       std::vector<std::pair<std::shared_ptr<wk::SkeletonClipNode>, std::vector<int>>> inputs);
    // A one-frame clip holding joints 0 to jointCount - 1 in identity poses.
    static std::shared_ptr<wk::SkeletonClipNode> restClip(const std::string& name, int jointCount);
    // A node of a loaded clip, or none (noted missing).
    static std::shared_ptr<wk::SkeletonClipNode> clip(CatalogueKit& kit, const std::string& clipId);
    // A looping three-frame clip turning one joint about x through the angles (radians), the joint
    // held at (0, h, 0); the other joints' entries stay empty.
    static std::shared_ptr<wk::SkeletonClipNode> turnClip(const std::string& name, int joint, double h,
                                                          const double (&angles)[3],
                                                          const std::uint32_t (&durations)[3]);

    GameSkeletonAnimator* animator() const { return animator_.get(); }

private:
    std::unique_ptr<wk::AnimationSet> set_;
    std::unique_ptr<GameSkeletonAnimator> animator_;
};
