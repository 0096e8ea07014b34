#pragma once

#include "native/NativeExtensionContext.h"

#include <memory>
#include <optional>

namespace wk {

// The desktop stand-in of the device's native extension: "init" answers "INIT_OK", and
// "checkStatusForPostToFacebook" answers "STATUSFORPOSTTOFACEBOOK_OK" with the access token, or
// "STATUSFORPOSTTOFACEBOOK_FAIL" when none is set. Answers are posted, never sent from inside
// the call. The token is handed only to the status handler; it is never logged or shown.
//
// Test mode: every call can be made to fail with an error number and message, and any status
// (such as "NATIVE_DETECTED_TOUCH_END") can be sent on demand.
class DesktopExtensionContext : public NativeExtensionContext {
public:
    // Runs a task later on the main thread.
    using Poster = std::function<void(std::function<void()>)>;
    // The current access token ("" for none).
    using TokenSource = std::function<std::string()>;

    static constexpr const char* NO_TOKEN_TEXT = "No Facebook access token is set";

    // Without a token source the token comes from the setting "facebookaccesstoken"; without a
    // poster (tests that step answers themselves only) answers run at once.
    explicit DesktopExtensionContext(Poster poster, TokenSource tokenSource = {});
    ~DesktopExtensionContext() override;

    void call(const std::string& functionName) override;
    void setStatusHandler(StatusHandler handler) override { handler_ = std::move(handler); }

    // Test mode.
    void failCalls(int errorID, std::string message);
    void stopFailingCalls() { failure_.reset(); }
    void sendStatus(const std::string& code, const std::string& level = {});
    void sendTouchEnd() { sendStatus("NATIVE_DETECTED_TOUCH_END"); }

private:
    struct Failure {
        int errorID;
        std::string message;
    };

    void post(std::string code, std::string level);

    Poster poster_;
    TokenSource tokenSource_;
    StatusHandler handler_;
    std::optional<Failure> failure_;
    // Posted answers check it, so that nothing reaches a context that has gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace wk
