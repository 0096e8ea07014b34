#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace wk {

class AnimationNode;

// Uniquely named nodes: an ordered name list, the nodes at the same indices and a map from name
// to node. Animators share a set and keep their own states. jointsPerVertex is how many joints
// may weigh on one vertex of the meshes the set's skeleton clips drive (1, 3 or 4).
class AnimationSet {
public:
    explicit AnimationSet(int jointsPerVertex = 4) : jointsPerVertex_(jointsPerVertex) {}
    virtual ~AnimationSet();
    AnimationSet(const AnimationSet&) = delete;
    AnimationSet& operator=(const AnimationSet&) = delete;

    int jointsPerVertex() const { return jointsPerVertex_; }

    // Adds at the end under the node's name; false (nothing changes) for an empty name, a name
    // the set holds already or no node.
    bool addNode(std::shared_ptr<AnimationNode> node);
    // Removes the name, the node and the map entry; false when the set holds no such name.
    bool removeNode(const std::string& name);
    // Renames the node in place (its index is kept); false when the old name is absent or the new
    // one is empty or taken.
    bool renameNode(const std::string& oldName, const std::string& newName);

    bool hasNode(const std::string& name) const { return map_.find(name) != map_.end(); }
    AnimationNode* getNode(const std::string& name) const;
    std::shared_ptr<AnimationNode> sharedNode(const std::string& name) const;
    // The index of a name in the ordered lists, or -1.
    int indexOf(const std::string& name) const;

    const std::vector<std::string>& nodeNames() const { return names_; }
    const std::vector<std::shared_ptr<AnimationNode>>& nodes() const { return nodes_; }

private:
    int jointsPerVertex_;
    std::vector<std::string> names_;
    std::vector<std::shared_ptr<AnimationNode>> nodes_;
    std::map<std::string, std::shared_ptr<AnimationNode>, std::less<>> map_;
};

}  // namespace wk
