#pragma once

#include <functional>
#include <string>

namespace wk {

// An opened native extension context: functions called by name without arguments, and status
// notices (code, level) that arrive later, between frames, in order, any number of times.
class NativeExtensionContext {
public:
    using StatusHandler = std::function<void(const std::string& code, const std::string& level)>;

    virtual ~NativeExtensionContext() = default;

    // Throws PlatformError (with an errorID) when the call cannot be made.
    virtual void call(const std::string& functionName) = 0;
    virtual void setStatusHandler(StatusHandler handler) = 0;
};

}  // namespace wk
