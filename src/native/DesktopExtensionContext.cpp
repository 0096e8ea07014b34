/*
 * Answers named calls with status notices that reach the handler through the poster. A call either
 * throws at once or queues its answer through post, where requested test statuses also go. Each
 * queued task checks a shared flag before it touches the context.
 */
#include "native/DesktopExtensionContext.h"

#include "platform/core/PlatformError.h"
#include "platform/settings/PlatformSettings.h"

namespace wk {

DesktopExtensionContext::DesktopExtensionContext(Poster poster, TokenSource tokenSource)
    : poster_(std::move(poster)), tokenSource_(std::move(tokenSource)) {
    if (!tokenSource_) {
        tokenSource_ = [] { return PlatformSettings::instance().getString("facebookaccesstoken"); };
    }
}

DesktopExtensionContext::~DesktopExtensionContext() { *alive_ = false; }

void DesktopExtensionContext::call(const std::string& functionName) {
    // Thrown before any post, so a failing call sends no status; sendStatus still works meanwhile.
    if (failure_) throw PlatformError(failure_->message, failure_->errorID);
    if (functionName == "init") {
        post("INIT_OK", {});
    } else if (functionName == "checkStatusForPostToFacebook") {
        // Read when asked, so that a token set meanwhile in the settings counts.
        std::string token = tokenSource_();
        if (token.empty()) {
            post("STATUSFORPOSTTOFACEBOOK_FAIL", NO_TOKEN_TEXT);
        } else {
            post("STATUSFORPOSTTOFACEBOOK_OK", std::move(token));
        }
    } else {
        throw PlatformError("The native extension has no function " + functionName);
    }
}

void DesktopExtensionContext::failCalls(int errorID, std::string message) {
    failure_ = Failure{errorID, std::move(message)};
}

void DesktopExtensionContext::sendStatus(const std::string& code, const std::string& level) { post(code, level); }

void DesktopExtensionContext::post(std::string code, std::string level) {
    std::weak_ptr<bool> alive = alive_;
    // The strings are captured by value because the task may outlive the call. handler_ is read
    // when the task runs, so a handler replaced or cleared after posting takes effect for answers
    // already queued.
    auto task = [this, alive, code = std::move(code), level = std::move(level)] {
        auto a = alive.lock();
        if (a && *a && handler_) handler_(code, level);
    };
    if (poster_) {
        poster_(std::move(task));
    } else {
        task();
    }
}

}  // namespace wk
