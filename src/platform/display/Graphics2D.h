#pragma once

#include <cstdint>
#include <vector>

#include "platform/display/DrawList.h"
#include "platform/display/Matrix2D.h"

namespace wk {

// Vector drawing commands, tessellated once into local-space triangles and re-emitted through
// the node's matrix each frame. Each closed contour of a fill is filled on its own (no holes);
// strokes are straight segments with square ends (width 0 is a one-pixel hairline). A moveTo/lineTo
// path is filled once it is closed by endFill, moveTo, another shape or the next beginFill.
class Graphics2D {
public:
    void clear();
    void beginFill(std::uint32_t rgb, double alpha = 1.0);
    void endFill();
    // width 0 = hairline; a negative width switches strokes off.
    void lineStyle(double width, std::uint32_t rgb = 0, double alpha = 1.0);
    void lineStyleNone() { lineStyle(-1.0); }
    void drawRect(double x, double y, double w, double h);
    // ellipseW and ellipseH are the corner ellipses' full width and height.
    void drawRoundRect(double x, double y, double w, double h, double ellipseW, double ellipseH);
    void drawCircle(double x, double y, double radius);
    void drawEllipse(double x, double y, double w, double h);
    void moveTo(double x, double y);
    void lineTo(double x, double y);

    bool empty() const { return commandsEmpty_; }
    Rect2D bounds() const;
    // Point in local space on a fill (any alpha) or a stroke.
    bool hitTest(Point2D p) const;
    void emit(DrawList& out, const Matrix2D& world, double alpha) const;

    // Tessellated triangles in local space, three vertices each (exposed for tests and benches).
    struct Vertex {
        float x, y;
        std::uint32_t rgb;
        float alpha;
    };
    const std::vector<Vertex>& triangles() const { return tris_; }

private:
    struct Contour {
        std::vector<Point2D> points;
        bool closed = false;
    };
    void closeOpenPath();
    void strokeSegment(Point2D a, Point2D b);
    void strokeContour(const Contour& c);
    void addPolygonFill(const Contour& contour);
    void addTriangle(Point2D a, Point2D b, Point2D c, std::uint32_t rgb, float alpha);
    void addClosedShape(std::vector<Point2D> pts);
    void grow(Point2D p, double pad);

    bool filling_ = false;
    std::uint32_t fillRgb_ = 0;
    double fillAlpha_ = 1.0;
    bool stroking_ = false;
    double lineWidth_ = 0.0;
    std::uint32_t lineRgb_ = 0;
    double lineAlpha_ = 1.0;

    Contour current_;                     // the open path of moveTo/lineTo
    bool hasCurrent_ = false;

    std::vector<Vertex> tris_;
    std::size_t pathStart_ = 0;  // first triangle drawn since the open path began
    bool commandsEmpty_ = true;
    bool hasBounds_ = false;
    double minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;
};

}  // namespace wk
