#pragma once

#include "platform/display/Matrix2D.h"

namespace wk {

class Node2D;

// One touch-point notice. target is the node under the point when it was sent (nullptr: the
// stage itself); for roll-over and roll-out it is the node entered or left.
struct TouchEvent {
    int touchPointID = 0;
    Point2D stage;
    Point2D local;  // in the target's space (the stage point when the target is the stage)
    Node2D* target = nullptr;
};

}  // namespace wk
