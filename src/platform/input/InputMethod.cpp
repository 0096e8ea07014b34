/*
 * Passes the on/off state to an installed backend, once at installation and again on every
 * setEnabled() call, changed or not.
 */
#include "platform/input/InputMethod.h"

namespace wk {

std::function<void(bool)>& InputMethod::backend() {
    static std::function<void(bool)> b;
    return b;
}

void InputMethod::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (backend()) backend()(enabled);
}

void InputMethod::setBackend(std::function<void(bool)> b) {
    backend() = std::move(b);
    if (backend()) backend()(enabled_);
}

}  // namespace wk
