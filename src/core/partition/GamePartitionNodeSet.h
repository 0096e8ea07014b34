#pragma once

#include <algorithm>
#include <vector>

namespace wk {
class EntityNode;
}

// A set of entity nodes that iterates in insertion order, so a level replays the same way on
// every run whatever the nodes' addresses. Cells hold a few nodes; a linear search serves.
class GamePartitionNodeSet {
public:
    using const_iterator = std::vector<wk::EntityNode*>::const_iterator;

    bool contains(const wk::EntityNode* node) const { return std::find(nodes_.begin(), nodes_.end(), node) != nodes_.end(); }
    void insert(wk::EntityNode* node) {
        if (!contains(node)) nodes_.push_back(node);
    }
    void erase(const wk::EntityNode* node) {
        auto it = std::find(nodes_.begin(), nodes_.end(), node);
        if (it != nodes_.end()) nodes_.erase(it);
    }
    void reserve(std::size_t n) { nodes_.reserve(n); }
    bool empty() const { return nodes_.empty(); }
    std::size_t size() const { return nodes_.size(); }
    const_iterator begin() const { return nodes_.begin(); }
    const_iterator end() const { return nodes_.end(); }

private:
    std::vector<wk::EntityNode*> nodes_;
};
