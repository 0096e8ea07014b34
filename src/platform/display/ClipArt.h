#pragma once

#include <memory>

#include "platform/display/FrameClip.h"

namespace wk {

// Our own art for the two animated clips the application places: the start-up cover (a title
// over a sky with a kite, 800 x 480) and the smaller kite logo (160 x 160). Both loop a few
// frames and start at frame 1.
std::unique_ptr<FrameClip> makeGameInit();
std::unique_ptr<FrameClip> makeGameLogo();

}  // namespace wk
