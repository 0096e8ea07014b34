#pragma once

#include "platform/display/Matrix2D.h"

namespace wk {

class Node2D;

// A pointer event as the listeners of one node see it. Mouse events bubble from the target to
// its ancestors; roll-over and roll-out do not bubble, each node entered or left gets its own.
struct MouseEvent2D {
    Point2D stage;          // stage coordinates
    Point2D local;          // fractional coordinates in currentTarget's space
    bool buttonDown = false;
    Node2D* target = nullptr;          // the node hit (the deepest pointer-enabled one)
    Node2D* currentTarget = nullptr;   // the node whose listener runs now
};

}  // namespace wk
