#include "platform/display/Group2D.h"

#include <algorithm>

namespace wk {

Group2D::~Group2D() {
    // Children outlive a group that is dropped first: they become parentless.
    removeAllChildren();
}

void Group2D::attach(Node2D& child) {
    child.parent_ = this;
    child.setRoot(root());
}

void Group2D::detach(Node2D& child) {
    child.parent_ = nullptr;
    child.setRoot(nullptr);
}

void Group2D::addChild(Node2D& child) { addChildAt(child, numChildren()); }

void Group2D::addChildAt(Node2D& child, int index) {
    // A group cannot hold itself or one of its ancestors.
    if (&child == this) return;
    if (auto* g = dynamic_cast<Group2D*>(&child); g && g->contains(*this)) return;

    if (child.parent_ == this) {
        // Re-adding moves within this group; the stage membership does not change.
        auto it = std::find(children_.begin(), children_.end(), &child);
        children_.erase(it);
        index = std::clamp(index, 0, numChildren());
        children_.insert(children_.begin() + index, &child);
        return;
    }
    if (child.parent_) child.parent_->removeChild(child);
    index = std::clamp(index, 0, numChildren());
    children_.insert(children_.begin() + index, &child);
    attach(child);
}

bool Group2D::removeChild(Node2D& child) {
    auto it = std::find(children_.begin(), children_.end(), &child);
    if (it == children_.end()) return false;
    children_.erase(it);
    detach(child);
    return true;
}

void Group2D::removeAllChildren() {
    while (!children_.empty()) removeChild(*children_.back());
}

bool Group2D::setChildIndex(Node2D& child, int index) {
    if (child.parent_ != this) return false;
    addChildAt(child, index);
    return true;
}

int Group2D::getChildIndex(const Node2D& child) const {
    auto it = std::find(children_.begin(), children_.end(), &child);
    return it == children_.end() ? -1 : static_cast<int>(it - children_.begin());
}

bool Group2D::contains(const Node2D& node) const {
    for (const Node2D* n = &node; n; n = n->parent()) {
        if (n == this) return true;
    }
    return false;
}

Node2D* Group2D::childAt(int index) const {
    if (index < 0 || index >= numChildren()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

Rect2D Group2D::localBounds() const {
    Rect2D r = graphics_.bounds();
    for (const Node2D* c : children_) {
        const Rect2D cb = c->localMatrix().applyToRect(c->localBounds());
        r = r.united(cb);
    }
    return r;
}

void Group2D::emit(DrawList& out, const Matrix2D& world, double alpha) const {
    graphics_.emit(out, world, alpha);
    for (const Node2D* c : children_) c->compose(out, world, alpha);
}

bool Group2D::hitTestLocal(Point2D p) const { return graphics_.hitTest(p); }

Node2D::HitResult Group2D::hitTest(Point2D parentPoint) {
    if (!visible()) return {};
    const Matrix2D m = localMatrix();
    if (!m.invertible()) return {};
    const Point2D local = m.inverted().apply(parentPoint);

    // Children that take no pointer input are transparent: the search goes on below them,
    // but their shapes still count for this group's own hit (the union of its children).
    bool hit = false;
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        const HitResult r = (*it)->hitTest(local);
        if (!r.hit) continue;
        hit = true;
        if (!mouseChildren()) break;
        if (r.target) return {true, r.target};
    }
    if (!hit) hit = hitTestLocal(local);
    return {hit, hit && mouseEnabled() ? this : nullptr};
}

void Group2D::setRoot(DisplayRoot* root) {
    // Parents join the stage before their children and leave after them.
    if (root) {
        Node2D::setRoot(root);
        for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->setRoot(root);
    } else {
        for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->setRoot(nullptr);
        Node2D::setRoot(nullptr);
    }
}

}  // namespace wk
