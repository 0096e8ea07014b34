#pragma once

#include <vector>

#include "platform/display/Graphics2D.h"
#include "platform/display/Node2D.h"

namespace wk {

// A node with ordered children: index 0 is drawn first (at the bottom). The group does not own
// its children; their owners keep them alive and remove them before they go. A group may also
// carry its own drawing (graphics()), drawn beneath the children.
class Group2D : public Node2D {
public:
    Group2D() = default;
    ~Group2D() override;

    // Adds on top; re-adding a child moves it to the top. A child of another group moves here.
    void addChild(Node2D& child);
    // Inserts at index (clamped to 0..numChildren()).
    void addChildAt(Node2D& child, int index);
    // Returns false when child is not a child of this group.
    bool removeChild(Node2D& child);
    void removeAllChildren();
    // Moves a child to index (clamped). Returns false when it is not a child.
    bool setChildIndex(Node2D& child, int index);
    // -1 when not a child.
    int getChildIndex(const Node2D& child) const;
    // Whether node is this group or one of its descendants.
    bool contains(const Node2D& node) const;
    int numChildren() const { return static_cast<int>(children_.size()); }
    // nullptr when out of range.
    Node2D* childAt(int index) const;

    Graphics2D& graphics() { return graphics_; }
    const Graphics2D& graphics() const { return graphics_; }

    Rect2D localBounds() const override;
    void emit(DrawList& out, const Matrix2D& world, double alpha) const override;
    bool hitTestLocal(Point2D p) const override;
    HitResult hitTest(Point2D parentPoint) override;

protected:
    void setRoot(DisplayRoot* root) override;

private:
    void attach(Node2D& child);
    void detach(Node2D& child);

    std::vector<Node2D*> children_;
    Graphics2D graphics_;
};

}  // namespace wk
