/*
 * Turns drawing calls into coloured triangles in tris_ as they arrive, in local space, so that
 * bounds, hit tests and output only read stored results. Closed shapes go through addClosedShape,
 * which fills first and strokes second. A moveTo/lineTo path stores its strokes segment by
 * segment, but its fill has to wait for closeOpenPath, which slips it beneath the strokes stored
 * since pathStart_. Colour and alpha are copied into the vertices, so a later style change leaves
 * earlier triangles alone. Vertices lie in threes, in painting order, and both hitTest and emit
 * depend on that.
 */
#include "platform/display/Graphics2D.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace wk {

namespace {

double cross(Point2D o, Point2D a, Point2D b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// The sign gives the winding: with y pointing down, positive is clockwise on screen. Corners
// (0,0), (10,0), (10,5), (0,5) give the terms 0, 50, 50, 0 and so an area of 50.
double signedArea(const std::vector<Point2D>& pts) {
    double s = 0.0;
    for (std::size_t i = 0, n = pts.size(); i < n; ++i) {
        const Point2D& p = pts[i];
        const Point2D& q = pts[(i + 1) % n];
        s += p.x * q.y - q.x * p.y;
    }
    return s * 0.5;
}

// A point is outside only when it lies on different sides of two edges, so either winding works
// and a point on an edge counts as inside.
bool inTriangle(Point2D p, Point2D a, Point2D b, Point2D c) {
    const double d1 = cross(a, b, p);
    const double d2 = cross(b, c, p);
    const double d3 = cross(c, a, p);
    const bool neg = d1 < 0 || d2 < 0 || d3 < 0;
    const bool pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

// Aims at one segment per 3 units of circumference, within 12 to 256. Radius 10 gives ceil(20.94)
// = 21, radius 5 gives 11 and is raised to 12, radius 1000 is cut to 256.
int segmentsFor(double radius) {
    const double n = std::ceil(2.0 * std::numbers::pi * std::abs(radius) / 3.0);
    return static_cast<int>(std::clamp(n, 12.0, 256.0));
}

void appendArc(std::vector<Point2D>& out, double cx, double cy, double rx, double ry, double a0, double a1, int steps) {
    for (int i = 0; i <= steps; ++i) {
        const double t = a0 + (a1 - a0) * i / steps;
        out.push_back({cx + rx * std::cos(t), cy + ry * std::sin(t)});
    }
}

}  // namespace

// Colours and line width survive, but have no effect until beginFill or lineStyle switches drawing
// on again. The old box limits also stay and are ignored while hasBounds_ is false.
void Graphics2D::clear() {
    filling_ = false;
    stroking_ = false;
    current_ = {};
    hasCurrent_ = false;
    tris_.clear();
    pathStart_ = 0;
    commandsEmpty_ = true;
    hasBounds_ = false;
}

void Graphics2D::beginFill(std::uint32_t rgb, double alpha) {
    // The pending path is filled with the previous colour, so it must close before the fields
    // change.
    closeOpenPath();
    filling_ = true;
    fillRgb_ = rgb & 0xFFFFFF;
    fillAlpha_ = std::clamp(alpha, 0.0, 1.0);
}

void Graphics2D::endFill() {
    // Must come while filling_ is still true, or the pending path would lose its fill.
    closeOpenPath();
    filling_ = false;
}

// Leaves the open path open: each segment takes the style in force when lineTo stores it, so one
// path can change width midway. NaN fails the comparison and infinity the second test, so both
// switch strokes off.
void Graphics2D::lineStyle(double width, std::uint32_t rgb, double alpha) {
    stroking_ = width >= 0.0 && std::isfinite(width);
    lineWidth_ = width;
    lineRgb_ = rgb & 0xFFFFFF;
    lineAlpha_ = std::clamp(alpha, 0.0, 1.0);
}

void Graphics2D::addTriangle(Point2D a, Point2D b, Point2D c, std::uint32_t rgb, float alpha) {
    tris_.push_back({static_cast<float>(a.x), static_cast<float>(a.y), rgb, alpha});
    tris_.push_back({static_cast<float>(b.x), static_cast<float>(b.y), rgb, alpha});
    tris_.push_back({static_cast<float>(c.x), static_cast<float>(c.y), rgb, alpha});
    commandsEmpty_ = false;
}

void Graphics2D::grow(Point2D p, double pad) {
    // The first point replaces the limits instead of extending them; otherwise the origin, or a
    // box from before clear(), would be drawn in.
    if (!hasBounds_) {
        minX_ = p.x - pad;
        minY_ = p.y - pad;
        maxX_ = p.x + pad;
        maxY_ = p.y + pad;
        hasBounds_ = true;
        return;
    }
    minX_ = std::min(minX_, p.x - pad);
    minY_ = std::min(minY_, p.y - pad);
    maxX_ = std::max(maxX_, p.x + pad);
    maxY_ = std::max(maxY_, p.y + pad);
}

Rect2D Graphics2D::bounds() const {
    if (!hasBounds_) return {};
    return {minX_, minY_, maxX_ - minX_, maxY_ - minY_};
}

// Builds a quad around the segment and splits it along p0-p2. Width 4 from (0,0) to (10,0) gives h
// = 2, ends at x = -2 and x = 12, and a quad 14 long and 4 high.
void Graphics2D::strokeSegment(Point2D a, Point2D b) {
    const double w = lineWidth_ <= 0.0 ? 1.0 : lineWidth_;
    const double h = w * 0.5;
    double dx = b.x - a.x;
    double dy = b.y - a.y;
    const double len = std::hypot(dx, dy);
    // A zero-length segment has no direction. Taking the x axis avoids dividing by zero and leaves
    // a square dot of side w.
    if (len <= 0.0) {
        dx = 1.0;
        dy = 0.0;
    } else {
        dx /= len;
        dy /= len;
    }
    // Square ends: the quad reaches half the width past both end points, so corners close.
    const Point2D s{a.x - dx * h, a.y - dy * h};
    const Point2D e{b.x + dx * h, b.y + dy * h};
    const double nx = -dy * h;
    const double ny = dx * h;
    const Point2D p0{s.x + nx, s.y + ny}, p1{e.x + nx, e.y + ny}, p2{e.x - nx, e.y - ny}, p3{s.x - nx, s.y - ny};
    const float al = static_cast<float>(lineAlpha_);
    addTriangle(p0, p1, p2, lineRgb_, al);
    addTriangle(p0, p2, p3, lineRgb_, al);
    for (const Point2D& p : {p0, p1, p2, p3}) grow(p, 0.0);
}

void Graphics2D::strokeContour(const Contour& c) {
    for (std::size_t i = 1; i < c.points.size(); ++i) strokeSegment(c.points[i - 1], c.points[i]);
    // With two points the closing segment would merely retrace the first.
    if (c.closed && c.points.size() > 2) strokeSegment(c.points.back(), c.points.front());
}

void Graphics2D::addClosedShape(std::vector<Point2D> pts) {
    // A closed shape ends any open path, as a new moveTo would.
    closeOpenPath();
    const Contour c{std::move(pts), true};
    if (filling_) {
        addPolygonFill(c);
        // Bounds follow the outline, not the triangles, so a shape too flat to fill, such as a
        // rectangle of height 0, still counts.
        for (const Point2D& p : c.points) grow(p, 0.0);
    }
    if (stroking_) strokeContour(c);
    // Moves the mark past this shape. Otherwise a path continued with lineTo would take these
    // triangles for its own strokes and put its fill beneath them.
    pathStart_ = tris_.size();
    commandsEmpty_ = false;
}

void Graphics2D::drawRect(double x, double y, double w, double h) {
    addClosedShape({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
}

void Graphics2D::drawRoundRect(double x, double y, double w, double h, double ellipseW, double ellipseH) {
    const double rx = std::min(std::abs(ellipseW) * 0.5, std::abs(w) * 0.5);
    const double ry = std::min(std::abs(ellipseH) * 0.5, std::abs(h) * 0.5);
    if (rx <= 0.0 || ry <= 0.0) {
        drawRect(x, y, w, h);
        return;
    }
    // A quarter of the full circle's count, at least 3. Radius 10 gives 21 / 4 = 5 steps, so 6
    // points per corner and 24 in all.
    const int steps = std::max(3, segmentsFor(std::max(rx, ry)) / 4);
    const double pi = std::numbers::pi;
    std::vector<Point2D> pts;
    pts.reserve(static_cast<std::size_t>(steps + 1) * 4);
    // The corners run clockwise from the top right. The straight sides need no points of their
    // own: they are the edges between one arc's end and the next arc's start.
    appendArc(pts, x + w - rx, y + ry, rx, ry, -pi / 2, 0.0, steps);
    appendArc(pts, x + w - rx, y + h - ry, rx, ry, 0.0, pi / 2, steps);
    appendArc(pts, x + rx, y + h - ry, rx, ry, pi / 2, pi, steps);
    appendArc(pts, x + rx, y + ry, rx, ry, pi, 1.5 * pi, steps);
    addClosedShape(std::move(pts));
}

void Graphics2D::drawEllipse(double x, double y, double w, double h) {
    const double rx = w * 0.5;
    const double ry = h * 0.5;
    const int steps = segmentsFor(std::max(std::abs(rx), std::abs(ry)));
    std::vector<Point2D> pts;
    pts.reserve(static_cast<std::size_t>(steps));
    // Stops one step short of the full turn, because the contour closes back to the first point by
    // itself.
    for (int i = 0; i < steps; ++i) {
        const double t = 2.0 * std::numbers::pi * i / steps;
        pts.push_back({x + rx + rx * std::cos(t), y + ry + ry * std::sin(t)});
    }
    addClosedShape(std::move(pts));
}

void Graphics2D::drawCircle(double x, double y, double radius) {
    drawEllipse(x - radius, y - radius, 2.0 * radius, 2.0 * radius);
}

void Graphics2D::moveTo(double x, double y) {
    closeOpenPath();
    current_ = {};
    current_.points.push_back({x, y});
    hasCurrent_ = true;
    pathStart_ = tris_.size();
}

void Graphics2D::lineTo(double x, double y) {
    if (!hasCurrent_) moveTo(0.0, 0.0);
    // A copy, not a reference, since the push_back below may reallocate the points.
    const Point2D from = current_.points.back();
    current_.points.push_back({x, y});
    if (filling_) {
        // The box grows now although the fill's triangles come later, so bounds() already covers a
        // path that hitTest cannot yet find by its fill.
        grow(from, 0.0);
        grow({x, y}, 0.0);
    }
    if (stroking_) strokeSegment(from, {x, y});
    commandsEmpty_ = false;
}

// Fills the path, if there is enough of it, and restarts it at its last point. For moveTo(0,0),
// lineTo(10,0), lineTo(10,10) with strokes on, 12 stroke vertices are set aside, 3 fill vertices
// go in at pathStart_, and the strokes follow them. The fill joins the last point to the first,
// but no stroke is added there.
void Graphics2D::closeOpenPath() {
    if (!hasCurrent_) return;
    if (filling_ && current_.points.size() > 2) {
        // The path's fill goes beneath the strokes drawn along it.
        std::vector<Vertex> strokes(tris_.begin() + static_cast<std::ptrdiff_t>(pathStart_), tris_.end());
        tris_.resize(pathStart_);
        addPolygonFill(current_);
        tris_.insert(tris_.end(), strokes.begin(), strokes.end());
    }
    // The pen stays where it was, as after a moveTo there.
    const Point2D last = current_.points.back();
    current_ = {};
    current_.points.push_back(last);
    pathStart_ = tris_.size();
}

// Tidies the outline, then cuts off one corner at a time until a triangle is left. A rectangle
// with corners 0 to 3 loses corner 0 as triangle 3-0-1, and 1-2-3 remains.
void Graphics2D::addPolygonFill(const Contour& c) {
    const float al = static_cast<float>(fillAlpha_);
    {
        std::vector<Point2D> pts;
        pts.reserve(c.points.size());
        for (const Point2D& p : c.points) {
            if (pts.empty() || pts.back().x != p.x || pts.back().y != p.y) pts.push_back(p);
        }
        while (pts.size() > 1 && pts.front().x == pts.back().x && pts.front().y == pts.back().y) pts.pop_back();
        // A path that returns to its start, like (0,0), (10,0), (10,10), (0,0), has dropped from 4
        // points to 3 by now. Fewer than 3 enclose nothing.
        if (pts.size() < 3) return;
        // The corner test below reads a positive cross product as convex, which holds only for
        // positive winding.
        if (signedArea(pts) < 0) std::reverse(pts.begin(), pts.end());

        // Ear clipping; a polygon that defeats it (self-intersecting) falls back to a fan.
        std::vector<std::size_t> idx(pts.size());
        for (std::size_t i = 0; i < idx.size(); ++i) idx[i] = i;
        std::size_t guard = 0;
        // Each pass removes one corner or breaks out, so the loop ends well before guard reaches
        // its ceiling.
        while (idx.size() > 3 && guard < pts.size() * pts.size()) {
            ++guard;
            bool clipped = false;
            for (std::size_t i = 0; i < idx.size(); ++i) {
                const std::size_t ia = idx[(i + idx.size() - 1) % idx.size()];
                const std::size_t ib = idx[i];
                const std::size_t ic = idx[(i + 1) % idx.size()];
                const double cr = cross(pts[ia], pts[ib], pts[ic]);
                // A reflex corner: its triangle would lie outside the polygon.
                if (cr < 0) continue;
                if (cr == 0) {
                    // Collinear point: drop it without a triangle.
                    idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
                    clipped = true;
                    break;
                }
                bool inside = false;
                for (std::size_t j : idx) {
                    if (j == ia || j == ib || j == ic) continue;
                    // A vertex within the triangle or on its border blocks the cut, as the outline
                    // passes through there.
                    if (inTriangle(pts[j], pts[ia], pts[ib], pts[ic])) {
                        inside = true;
                        break;
                    }
                }
                if (inside) continue;
                addTriangle(pts[ia], pts[ib], pts[ic], fillRgb_, al);
                // Erasing shifts the later positions, so the scan starts again from the front.
                idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
                clipped = true;
                break;
            }
            if (!clipped) break;
        }
        if (idx.size() == 3) {
            addTriangle(pts[idx[0]], pts[idx[1]], pts[idx[2]], fillRgb_, al);
        } else {
            // The fan covers only the corners still left; ears already cut keep their triangles.
            for (std::size_t i = 1; i + 1 < idx.size(); ++i)
                addTriangle(pts[idx[0]], pts[idx[i]], pts[idx[i + 1]], fillRgb_, al);
        }
    }
}

bool Graphics2D::hitTest(Point2D p) const {
    if (!hasBounds_) return false;
    // A cheap rejection before the triangle scan. All four sides are inclusive, unlike
    // Rect2D::contains, which leaves out the right and bottom.
    if (p.x < minX_ || p.x > maxX_ || p.y < minY_ || p.y > maxY_) return false;
    const auto& t = tris_;
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        if (inTriangle(p, {t[i].x, t[i].y}, {t[i + 1].x, t[i + 1].y}, {t[i + 2].x, t[i + 2].y})) return true;
    }
    return false;
}

void Graphics2D::emit(DrawList& out, const Matrix2D& world, double alpha) const {
    const auto& t = tris_;
    if (t.empty()) return;
    const std::uint32_t base = out.beginPrimitive(TextureSource::none(), false, static_cast<std::uint32_t>(t.size()));
    // Vertices go out even for triangles skipped below, so that base + k keeps matching tris_[k].
    for (std::size_t i = 0; i < t.size(); ++i) {
        const Vertex& v = t[i];
        const Point2D p = world.apply({v.x, v.y});
        const PremulColour c = PremulColour::fromRgb(v.rgb, v.alpha * alpha);
        out.pushVertex({static_cast<float>(p.x), static_cast<float>(p.y), 0.0f, 0.0f, c.r, c.g, c.b, c.a});
    }
    // A fill at alpha 0 (a hit area) changes no pixel, however many it covers: not drawn.
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        if (t[i].alpha * alpha <= 0.0 && t[i + 1].alpha * alpha <= 0.0 && t[i + 2].alpha * alpha <= 0.0) continue;
        for (std::size_t k = i; k < i + 3; ++k) out.pushIndex(base + static_cast<std::uint32_t>(k));
    }
}

}  // namespace wk
