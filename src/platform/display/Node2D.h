#pragma once

#include <string>

#include "platform/core/Signal.h"
#include "platform/display/DrawList.h"
#include "platform/display/Matrix2D.h"
#include "platform/display/MouseEvent2D.h"

namespace wk {

class Group2D;
class DisplayRoot;
class Stage;

// Base of every 2D display node. A node draws its own content in emit(); Group2D adds children.
// Subclasses (shapes, images, text, the 3D view) override localBounds(), emit() and hitTestLocal().
class Node2D {
public:
    using MouseSignal = Signal<const MouseEvent2D&>;

    Node2D();
    virtual ~Node2D();
    Node2D(const Node2D&) = delete;
    Node2D& operator=(const Node2D&) = delete;

    // Transform, in the parent's space. rotation is in degrees, clockwise (y points down).
    double x() const { return x_; }
    double y() const { return y_; }
    void setX(double v) { x_ = v; }
    void setY(double v) { y_ = v; }
    void setPosition(double x, double y) { x_ = x; y_ = y; }
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    void setScaleX(double v) { scaleX_ = v; }
    void setScaleY(double v) { scaleY_ = v; }
    void setScale(double s) { scaleX_ = scaleY_ = s; }
    double rotation() const { return rotation_; }
    void setRotation(double degrees) { rotation_ = degrees; }
    double alpha() const { return alpha_; }
    void setAlpha(double a) { alpha_ = a; }
    bool visible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }

    // Pointer flags: whether the node itself can be an event target, and whether its children can.
    bool mouseEnabled() const { return mouseEnabled_; }
    void setMouseEnabled(bool v) { mouseEnabled_ = v; }
    bool mouseChildren() const { return mouseChildren_; }
    void setMouseChildren(bool v) { mouseChildren_ = v; }

    // Accepted and ignored: caching never changes what is drawn.
    bool cacheHint() const { return cacheHint_; }
    void setCacheHint(bool v) { cacheHint_ = v; }

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

    // Size of the bounds in the parent's space; setting it rescales the node.
    virtual double width() const;
    virtual double height() const;
    virtual void setWidth(double w);
    virtual void setHeight(double h);

    Matrix2D localMatrix() const;
    // Local to stage (root) space.
    Matrix2D stageMatrix() const;
    Point2D localToStage(Point2D p) const;
    Point2D stageToLocal(Point2D p) const;

    // Bounds of the content in the node's own space (for a group: its children as well).
    virtual Rect2D localBounds() const { return {}; }
    // Bounds in another node's space (nullptr: stage space).
    Rect2D bounds(const Node2D* targetSpace) const;

    Group2D* parent() const { return parent_; }
    bool onStage() const { return root_ != nullptr; }
    // The stage the node is shown on, or nullptr.
    Stage* stage() const;
    DisplayRoot* root() const { return root_; }

    // Emits this node's own content (children are emitted by Group2D). world maps the node's
    // space to stage space; alpha is the product of the ancestors' and the node's alpha.
    virtual void emit(DrawList& out, const Matrix2D& world, double alpha) const {}
    // Whether the point (node space) lies on the node's own content. A fill at alpha 0 counts.
    virtual bool hitTestLocal(Point2D p) const { return false; }

    // Composes the node (when visible) and its subtree into out.
    void compose(DrawList& out, const Matrix2D& parentWorld, double parentAlpha) const;

    struct HitResult {
        bool hit = false;
        Node2D* target = nullptr;
    };
    // Pointer test at a point in the parent's space: whether the visible subtree is hit, and
    // which node receives the event (nullptr when none of the hit nodes takes pointer input;
    // then the search goes on beneath, so such nodes are transparent to the pointer).
    virtual HitResult hitTest(Point2D parentPoint);

    Signal<> addedToStage;
    Signal<> removedFromStage;
    MouseSignal mouseDown;
    MouseSignal mouseUp;
    MouseSignal mouseMove;
    MouseSignal click;
    MouseSignal rollOver;
    MouseSignal rollOut;

protected:
    // Called by Group2D when the node joins or leaves a parent.
    virtual void setRoot(DisplayRoot* root);

private:
    friend class Group2D;
    friend class DisplayRoot;

    double x_ = 0.0, y_ = 0.0;
    double scaleX_ = 1.0, scaleY_ = 1.0;
    double rotation_ = 0.0;
    double alpha_ = 1.0;
    bool visible_ = true;
    bool mouseEnabled_ = true;
    bool mouseChildren_ = true;
    bool cacheHint_ = false;
    std::string name_;
    Group2D* parent_ = nullptr;
    DisplayRoot* root_ = nullptr;
};

}  // namespace wk
