#pragma once

#include <memory>
#include <string>

namespace wk {

class AnimationState;
class AnimatorBase;

// A named node of an animation set. Nodes are shared: one set holds them and every animator
// over the set keeps its own state per node, made on the animator's first request. A node taken
// out of its set lives on while an input, a state or an animator still holds it.
class AnimationNode : public std::enable_shared_from_this<AnimationNode> {
public:
    AnimationNode() = default;
    explicit AnimationNode(std::string name) : name_(std::move(name)) {}
    virtual ~AnimationNode() = default;
    AnimationNode(const AnimationNode&) = delete;
    AnimationNode& operator=(const AnimationNode&) = delete;

    const std::string& name() const { return name_; }
    // Renaming a node that sits in a set goes through the set, which keeps its map in step.
    void setName(std::string name) { name_ = std::move(name); }

    virtual std::unique_ptr<AnimationState> createState(AnimatorBase& animator) = 0;

private:
    std::string name_;
};

}  // namespace wk
