#pragma once

#include <memory>

namespace wk {
class Image;
}

// The four icons build mode shows in the stage's bottom-right corner for its edit states,
// drawn from vector art: a four-way arrow (move), a turning arrow (rotate), a growing square
// (scale) and a paint palette (colour). 64 x 64 with alpha.
enum class EditStateIcon { Move, Rotate, Scale, Colour };

std::unique_ptr<wk::Image> makeEditStateIcon(EditStateIcon icon);
