#pragma once

#include <stdexcept>
#include <string>

namespace wk {

// The one error type of the platform layer. errorID is 0 unless a caller needs to tell errors
// apart (the native bridge's 3500, an OS errno for file failures).
class PlatformError : public std::runtime_error {
public:
    explicit PlatformError(const std::string& message, int errorID = 0)
        : std::runtime_error(message), errorID_(errorID) {}

    int errorID() const { return errorID_; }
    std::string message() const { return what(); }

private:
    int errorID_;
};

}  // namespace wk
