/*
 * Connects a native extension context to listeners grouped by event type. Calls go out by function
 * name; answers return through the status handler to onStatus, which picks the event class, and
 * send emits it to that type's listeners. A failed init takes the same send path, so listeners
 * should be added before init is called.
 */
#include "native/ExtensionEntry.h"

#include "native/NativeExtensionContext.h"
#include "platform/core/PlatformError.h"

#include <exception>
#include <iostream>

namespace {
constexpr const char* kNoContextText = "the native extension context is not open";
}

ExtensionEntry::ExtensionEntry(const Opener& opener) {
    try {
        if (opener) ctx_ = opener(CONTEXT_ID);
    } catch (const std::exception& e) {
        std::clog << "ExtensionEntry: opening " << CONTEXT_ID << " failed: " << e.what() << '\n';
        ctx_.reset();
    }
    if (ctx_) {
        // The handler holds a bare this, so dispose has to clear it before this object goes.
        ctx_->setStatusHandler([this](const std::string& code, const std::string& level) { onStatus(code, level); });
    } else {
        std::clog << "ExtensionEntry: no context for " << CONTEXT_ID << '\n';
    }
}

ExtensionEntry::~ExtensionEntry() { dispose(); }

void ExtensionEntry::init() {
    try {
        // Thrown inside the try, so a missing context reaches listeners as INIT_FAIL, just as a
        // failed call does.
        if (!ctx_) throw wk::PlatformError(kNoContextText);
        ctx_->call("init");
    } catch (const wk::PlatformError& e) {
        // Number 3500 gives the fixed text alone; a different number with message "x" gives "ANE
        // Init FAIL x".
        const std::string reason =
            e.errorID() == ERROR_NO_EXTENSION ? std::string(NO_EXTENSION_TEXT) : INIT_FAIL_PREFIX + e.message();
        send(ExtensionEvent(ExtensionEvent::INIT_FAIL, reason));
    } catch (const std::exception& e) {
        send(ExtensionEvent(ExtensionEvent::INIT_FAIL, INIT_FAIL_PREFIX + std::string(e.what())));
    }
}

void ExtensionEntry::checkStatusForPostToFacebook() {
    if (!ctx_) return;  // the poster keeps waiting for an answer that does not come
    try {
        ctx_->call("checkStatusForPostToFacebook");
    } catch (const std::exception& e) {
        std::clog << "ExtensionEntry: checkStatusForPostToFacebook failed: " << e.what() << '\n';
    }
}

// Safe to repeat: a second call finds ctx_ empty and does nothing. Listeners stay connected.
void ExtensionEntry::dispose() {
    if (ctx_) ctx_->setStatusHandler({});
    ctx_.reset();
}

wk::Connection ExtensionEntry::addEventListener(const std::string& type, Handler handler, int priority, bool once) {
    auto& signal = listeners_[type];
    if (!signal) signal = std::make_unique<wk::Signal<const ExtensionEntryEvent&>>();
    return signal->connect(std::move(handler), priority, once);
}

void ExtensionEntry::onStatus(const std::string& code, const std::string& level) {
    if (code == ExtensionEvent::INIT_OK) {
        // The level is dropped here and for touch end; the other events keep it, so an empty level
        // arrives as an empty string, not as no data.
        send(ExtensionEvent(code, std::nullopt));
    } else if (code == ExtensionEvent::INIT_FAIL) {
        send(ExtensionEvent(code, level));
    } else if (code == CompensationEvent::NATIVE_DETECTED_TOUCH_END) {
        send(CompensationEvent(code, std::nullopt));
    } else if (code == FacebookEvent::STATUSFORPOSTTOFACEBOOK_OK || code == FacebookEvent::STATUSFORPOSTTOFACEBOOK_FAIL) {
        send(FacebookEvent(code, level));
    }
}

void ExtensionEntry::send(const ExtensionEntryEvent& event) {
    // find leaves the map unchanged for a type without listeners, where indexing would insert a
    // null signal.
    auto it = listeners_.find(event.type());
    if (it != listeners_.end()) it->second->emit(event);
}
