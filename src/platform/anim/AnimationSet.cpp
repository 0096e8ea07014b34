/*
 * Holds the same nodes in two index-aligned vectors, for order, and in a map, for lookup by name,
 * so every change has to touch all three. Adding, removing and renaming test their conditions
 * before the first change, which leaves the set intact when they return false. Removal gives up
 * only the set's own share of the node.
 */
#include "platform/anim/AnimationSet.h"

#include "platform/anim/AnimationNode.h"

namespace wk {

AnimationSet::~AnimationSet() = default;

bool AnimationSet::addNode(std::shared_ptr<AnimationNode> node) {
    if (!node || node->name().empty() || hasNode(node->name())) return false;
    names_.push_back(node->name());
    // Copied, not moved, because the map entry still needs the pointer and the name behind it.
    nodes_.push_back(node);
    map_.emplace(node->name(), std::move(node));
    return true;
}

bool AnimationSet::removeNode(const std::string& name) {
    const int i = indexOf(name);
    if (i < 0) return false;
    names_.erase(names_.begin() + i);
    nodes_.erase(nodes_.begin() + i);
    map_.erase(name);
    return true;
}

bool AnimationSet::renameNode(const std::string& oldName, const std::string& newName) {
    const int i = indexOf(oldName);
    // A rename to the node's present name also counts as taken and returns false.
    if (i < 0 || newName.empty() || hasNode(newName)) return false;
    std::shared_ptr<AnimationNode> node = nodes_[static_cast<std::size_t>(i)];
    names_[static_cast<std::size_t>(i)] = newName;
    node->setName(newName);
    map_.erase(oldName);
    map_.emplace(newName, std::move(node));
    return true;
}

AnimationNode* AnimationSet::getNode(const std::string& name) const {
    auto it = map_.find(name);
    return it == map_.end() ? nullptr : it->second.get();
}

std::shared_ptr<AnimationNode> AnimationSet::sharedNode(const std::string& name) const {
    auto it = map_.find(name);
    return it == map_.end() ? nullptr : it->second;
}

int AnimationSet::indexOf(const std::string& name) const {
    for (std::size_t i = 0; i < names_.size(); ++i) {
        if (names_[i] == name) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace wk
