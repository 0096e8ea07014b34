#include "platform/ui/Pictogram.h"

#include "platform/display/Graphics2D.h"

#include <algorithm>
#include <cmath>

namespace wk {

namespace {

constexpr std::string_view kLabels = "*'~+-?\"@%!&#$";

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
        case '?':
            g.moveTo(p.px(0.25), p.py(0.3));
            g.lineTo(p.px(0.35), p.py(0.1));
            g.lineTo(p.px(0.65), p.py(0.1));
            g.lineTo(p.px(0.75), p.py(0.3));
            g.lineTo(p.px(0.5), p.py(0.5));
            g.lineTo(p.px(0.5), p.py(0.7));
            g.lineStyleNone();
            g.beginFill(rgb, alpha);
            p.circle(0.5, 0.88, 0.07);
            g.endFill();
            break;
        case '"':  // speech bubble
            g.drawRoundRect(p.px(0.05), p.py(0.1), 0.9 * side, 0.6 * side, 0.3 * side, 0.3 * side);
            p.line(0.3, 0.7, 0.2, 0.95);
            p.line(0.2, 0.95, 0.5, 0.7);
            break;
        case '@':  // camera
            p.rect(0.05, 0.3, 0.9, 0.6);
            p.rect(0.3, 0.15, 0.4, 0.15);
            p.circle(0.5, 0.6, 0.18);
            break;
        case '%':  // picture: frame, sun, hill
            p.rect(0.05, 0.1, 0.9, 0.8);
            p.circle(0.7, 0.3, 0.08);
            g.moveTo(p.px(0.1), p.py(0.85));
            g.lineTo(p.px(0.4), p.py(0.45));
            g.lineTo(p.px(0.65), p.py(0.85));
            break;
        case '!':  // warning triangle
            g.moveTo(p.px(0.5), p.py(0.05));
            g.lineTo(p.px(0.95), p.py(0.92));
            g.lineTo(p.px(0.05), p.py(0.92));
            g.lineTo(p.px(0.5), p.py(0.05));
            p.line(0.5, 0.35, 0.5, 0.65);
            p.line(0.5, 0.75, 0.5, 0.8);
            break;
        case '&':  // person
            p.circle(0.5, 0.22, 0.16);
            p.line(0.5, 0.38, 0.5, 0.7);
            p.line(0.2, 0.5, 0.8, 0.5);
            p.line(0.5, 0.7, 0.25, 0.95);
            p.line(0.5, 0.7, 0.75, 0.95);
            break;
        case '#':  // grid
            p.rect(0.05, 0.05, 0.9, 0.9);
            p.line(0.35, 0.05, 0.35, 0.95);
            p.line(0.65, 0.05, 0.65, 0.95);
            p.line(0.05, 0.35, 0.95, 0.35);
            p.line(0.05, 0.65, 0.95, 0.65);
            break;
        case '$':  // floppy disk
            p.rect(0.05, 0.05, 0.9, 0.9);
            p.rect(0.25, 0.05, 0.5, 0.3);
            p.rect(0.2, 0.55, 0.6, 0.4);
            break;
        default:
            break;
    }
    g.lineStyleNone();
}

}  // namespace wk
