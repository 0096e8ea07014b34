#include "platform/ui/Pictogram.h"

#include "platform/display/Graphics2D.h"

#include <algorithm>
#include <cmath>

namespace wk {

namespace {

constexpr std::string_view kLabels = "*'~+-?\"@%!&#$>";

// Draws on a unit square (0..1 both ways) placed at (ox, oy) with side s.
struct Pen {
    Graphics2D& g;
    double ox, oy, s;
    double px(double u) const { return ox + u * s; }
    double py(double v) const { return oy + v * s; }
    void line(double u0, double v0, double u1, double v1) {
        g.moveTo(px(u0), py(v0));
        g.lineTo(px(u1), py(v1));
    }
    void rect(double u, double v, double w, double h) { g.drawRect(px(u), py(v), w * s, h * s); }
    void circle(double u, double v, double r) { g.drawCircle(px(u), py(v), r * s); }
};

// A straight arrow from (u0, v0) with its head at (u1, v1).
void arrow(Pen& p, double u0, double v0, double u1, double v1) {
    p.line(u0, v0, u1, v1);
    const double du = u1 - u0, dv = v1 - v0, len = std::hypot(du, dv);
    const double bu = -du / len * 0.3, bv = -dv / len * 0.3;  // back along the shaft
    p.line(u1, v1, u1 + bu - bv, v1 + bv + bu);
    p.line(u1, v1, u1 + bu + bv, v1 + bv - bu);
}

// Three quarters of a circle with an arrowhead at its end, running as the screen shows it (y down).
void turn(Pen& p, bool clockwise) {
    constexpr double pi = 3.14159265358979;
    const double dir = clockwise ? 1.0 : -1.0;
    const double start = -pi / 2, sweep = dir * 1.5 * pi;
    const double cu = 0.5, cv = 0.5, r = 0.35;
    p.g.moveTo(p.px(cu + r * std::cos(start)), p.py(cv + r * std::sin(start)));
    for (int i = 1; i <= 18; ++i) {
        const double t = start + sweep * i / 18.0;
        p.g.lineTo(p.px(cu + r * std::cos(t)), p.py(cv + r * std::sin(t)));
    }
    const double end = start + sweep;
    const double eu = cu + r * std::cos(end), ev = cv + r * std::sin(end);
    // Tangent at the end, pointing onwards.
    const double tu = -std::sin(end) * dir, tv = std::cos(end) * dir;
    p.line(eu, ev, eu - 0.22 * tu - 0.15 * tv, ev - 0.22 * tv + 0.15 * tu);
    p.line(eu, ev, eu - 0.22 * tu + 0.15 * tv, ev - 0.22 * tv - 0.15 * tu);
}

}  // namespace

bool Pictogram::isPictogram(std::string_view label) {
    return label.size() == 1 && kLabels.find(label[0]) != std::string_view::npos;
}

void Pictogram::draw(Graphics2D& g, std::string_view label, double x, double y, double w, double h, std::uint32_t rgb,
                     double alpha) {
    if (!isPictogram(label)) return;
    g.endFill();
    const double side = std::min(w, h) * 0.6;
    Pen p{g, x + (w - side) / 2, y + (h - side) / 2, side};
    const double stroke = std::max(1.0, side * 0.12);
    g.lineStyle(stroke, rgb, alpha);
    switch (label[0]) {
        case '*':  // tick
            g.moveTo(p.px(0.05), p.py(0.55));
            g.lineTo(p.px(0.38), p.py(0.88));
            g.lineTo(p.px(0.95), p.py(0.15));
            break;
        case '\'':  // cross
            p.line(0.1, 0.1, 0.9, 0.9);
            p.line(0.9, 0.1, 0.1, 0.9);
            break;
        case '~':
            g.moveTo(p.px(0.0), p.py(0.5));
            for (int i = 1; i <= 16; ++i) {
                const double u = i / 16.0;
                g.lineTo(p.px(u), p.py(0.5 - 0.25 * std::sin(u * 2 * 3.14159265358979)));
            }
            break;
        case '+':
            p.line(0.5, 0.1, 0.5, 0.9);
            p.line(0.1, 0.5, 0.9, 0.5);
            break;
        case '-':
            p.line(0.1, 0.5, 0.9, 0.5);
            break;
        case '?':  // zoom out: a lens with a minus
        case '@':  // zoom in: a lens with a plus
            p.circle(0.42, 0.42, 0.3);
            p.line(0.64, 0.64, 0.95, 0.95);
            p.line(0.27, 0.42, 0.57, 0.42);
            if (label[0] == '@') p.line(0.42, 0.27, 0.42, 0.57);
            break;
        case '"':  // move left
            arrow(p, 0.9, 0.5, 0.1, 0.5);
            break;
        case '!':  // move right
            arrow(p, 0.1, 0.5, 0.9, 0.5);
            break;
        case '#':  // move up
            arrow(p, 0.5, 0.9, 0.5, 0.1);
            break;
        case '$':  // move down
            arrow(p, 0.5, 0.1, 0.5, 0.9);
            break;
        case '>':  // play: a filled triangle pointing right
            g.lineStyleNone();
            g.beginFill(rgb, alpha);
            g.moveTo(p.px(0.15), p.py(0.05));
            g.lineTo(p.px(0.9), p.py(0.5));
            g.lineTo(p.px(0.15), p.py(0.95));
            g.endFill();
            break;
        case '%':  // turn clockwise
            turn(p, true);
            break;
        case '&':  // turn anticlockwise
            turn(p, false);
            break;
        default:
            break;
    }
    g.lineStyleNone();
}

}  // namespace wk
