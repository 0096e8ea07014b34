#pragma once

#include <cstdint>
#include <string_view>

namespace wk {

class Graphics2D;

// The vector icons that stand for one-character button labels: "*" OK (a tick), "'" cancel (a
// cross), "~" a wave, "+" and "-", "?" a question mark, the double quote a speech bubble, "@" a
// camera, "%" a picture, "!" a warning sign, "&" a person, "#" a grid, "$" a floppy disk and ">"
// play.
class Pictogram {
public:
    // Whether label is one of the characters above.
    static bool isPictogram(std::string_view label);
    // Draws the icon of label centred in the box (x, y, w, h), in rgb. Draws nothing for labels
    // that have no icon.
    static void draw(Graphics2D& g, std::string_view label, double x, double y, double w, double h,
                     std::uint32_t rgb, double alpha = 1.0);
};

}  // namespace wk
