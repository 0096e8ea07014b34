/*
 * Bounds, hit tests and drawing all forward to one owned Graphics2D, so what callers put in
 * through graphics() decides the node's extent, its hit area and its output.
 */
#pragma once

#include "platform/display/Graphics2D.h"
#include "platform/display/Node2D.h"

namespace wk {

// A leaf node that shows vector drawing.
class Shape2D : public Node2D {
public:
    Graphics2D& graphics() { return graphics_; }
    const Graphics2D& graphics() const { return graphics_; }

    Rect2D localBounds() const override { return graphics_.bounds(); }
    void emit(DrawList& out, const Matrix2D& world, double alpha) const override;
    bool hitTestLocal(Point2D p) const override { return graphics_.hitTest(p); }

private:
    Graphics2D graphics_;
};

}  // namespace wk
