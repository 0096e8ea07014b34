#pragma once

#include <functional>

namespace wk {

// The input method (text input) switch. With it off, key presses arrive as plain keys and no
// text events are made. The host installs the backend (SDL text input); without one only the
// flag changes. Class-wide, because there is one keyboard per application.
class InputMethod {
public:
    static bool enabled() { return enabled_; }
    static void setEnabled(bool enabled);
    // The backend is told the current state at once.
    static void setBackend(std::function<void(bool)> backend);

private:
    static inline bool enabled_ = true;
    static std::function<void(bool)>& backend();
};

}  // namespace wk
