#include "platform/display/DisplayRoot.h"

namespace wk {

DisplayRoot::DisplayRoot(Stage* stage) : stage_(stage) { Group2D::setRoot(this); }

DisplayRoot::~DisplayRoot() {
    // Children leave the stage before the root goes.
    removeAllChildren();
}

}  // namespace wk
