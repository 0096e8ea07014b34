/*
 * Gives display nodes their transform, measurement, drawing entry and pointer test. Points and
 * bounds travel through stageMatrix, which climbs the parent chain, while compose and hitTest go
 * downwards, each node applying its localMatrix to what its parent passed in.
 */
#include "platform/display/Node2D.h"

#include "platform/display/DisplayRoot.h"
#include "platform/display/Group2D.h"

namespace wk {

Node2D::Node2D() = default;

// During this destructor the virtual setRoot resolves to Node2D's own version, and the signals
// still exist, so removedFromStage can fire from here.
Node2D::~Node2D() {
    // An owner that forgot to remove the node must not leave a dangling child pointer behind.
    if (parent_) parent_->removeChild(*this);
}

double Node2D::width() const { return bounds(parent_).width; }
double Node2D::height() const { return bounds(parent_).height; }

// localBounds leaves out the node's own scale, so the old scale does not matter: content 50 wide
// set to 100 gets scaleX 2. Content without width cannot be stretched and keeps its scale.
void Node2D::setWidth(double w) {
    const Rect2D lb = localBounds();
    if (lb.width <= 0.0) return;
    // Rescale so the unrotated extent matches; rotation keeps the Flash-like approximation.
    scaleX_ = w / lb.width;
}

void Node2D::setHeight(double h) {
    const Rect2D lb = localBounds();
    if (lb.height <= 0.0) return;
    scaleY_ = h / lb.height;
}

Matrix2D Node2D::localMatrix() const { return Matrix2D::compose(x_, y_, scaleX_, scaleY_, rotation_); }

Matrix2D Node2D::stageMatrix() const {
    Matrix2D m = localMatrix();
    // Each ancestor multiplies from the left, so the node's own transform is applied first and the
    // topmost one last.
    for (const Node2D* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
    return m;
}

Point2D Node2D::localToStage(Point2D p) const { return stageMatrix().apply(p); }
Point2D Node2D::stageToLocal(Point2D p) const { return stageMatrix().inverted().apply(p); }

Rect2D Node2D::bounds(const Node2D* targetSpace) const {
    const Rect2D lb = localBounds();
    if (lb.width <= 0.0 && lb.height <= 0.0 && lb.x == 0.0 && lb.y == 0.0) {
        const Point2D o = (targetSpace ? targetSpace->stageMatrix().inverted() * stageMatrix() : stageMatrix())
                              .apply({0.0, 0.0});
        return {o.x, o.y, 0.0, 0.0};
    }
    Matrix2D m = stageMatrix();
    // Goes by way of stage space, so the target may sit in another branch of the tree.
    if (targetSpace) m = targetSpace->stageMatrix().inverted() * m;
    return m.applyToRect(lb);
}

Stage* Node2D::stage() const { return root_ ? root_->stageObject() : nullptr; }

void Node2D::compose(DrawList& out, const Matrix2D& parentWorld, double parentAlpha) const {
    if (!visible_) return;
    const double a = parentAlpha * alpha_;
    // Nothing below can be visible either, so the whole subtree is skipped. hitTest does not look
    // at alpha.
    if (a <= 0.0) return;
    emit(out, parentWorld * localMatrix(), a);
}

Node2D::HitResult Node2D::hitTest(Point2D parentPoint) {
    if (!visible_) return {};
    const Matrix2D m = localMatrix();
    // A node scaled to 0 has no area to hit; without this check inverted() would return the
    // identity and test the wrong point.
    if (!m.invertible()) return {};
    if (!hitTestLocal(m.inverted().apply(parentPoint))) return {};
    return {true, mouseEnabled_ ? this : nullptr};
}

void Node2D::setRoot(DisplayRoot* root) {
    if (root_ == root) return;
    const bool was = root_ != nullptr;
    // Stored before the signals fire, so listeners already see the new state. A direct change
    // between two roots fires neither signal.
    root_ = root;
    if (was && !root) removedFromStage.emit();
    if (!was && root) addedToStage.emit();
}

}  // namespace wk
