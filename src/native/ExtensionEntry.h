#pragma once

#include "native/ExtensionEvent.h"
#include "platform/core/Signal.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace wk {
class NativeExtensionContext;
}

// The game's one contact with the native extension: opens its context, calls its functions and
// turns each status notice into a typed event for the subscribers of that type.
class ExtensionEntry {
public:
    static constexpr const char* CONTEXT_ID = "org.qor.ane.Extension";
    static constexpr int ERROR_NO_EXTENSION = 3500;
    static constexpr const char* NO_EXTENSION_TEXT = "ANDROID Extension will NOT work on PC/Mac";
    static constexpr const char* INIT_FAIL_PREFIX = "ANE Init FAIL ";

    using Opener = std::function<std::unique_ptr<wk::NativeExtensionContext>(const std::string& contextId)>;
    using Handler = std::function<void(const ExtensionEntryEvent&)>;

    // Opens the context through opener; a missing context (or a failing opener) leaves a debug
    // note and the bridge without one.
    explicit ExtensionEntry(const Opener& opener);
    ~ExtensionEntry();

    ExtensionEntry(const ExtensionEntry&) = delete;
    ExtensionEntry& operator=(const ExtensionEntry&) = delete;

    // The answer comes later; a call that fails sends "INIT_FAIL" before init returns.
    void init();
    // The answer comes later; without a context nothing comes.
    void checkStatusForPostToFacebook();
    void dispose();

    bool hasContext() const { return ctx_ != nullptr; }

    wk::Connection addEventListener(const std::string& type, Handler handler, int priority = 0, bool once = false);

    // A status notice of the native side; codes outside the table are ignored.
    void onStatus(const std::string& code, const std::string& level);

private:
    void send(const ExtensionEntryEvent& event);

    std::unique_ptr<wk::NativeExtensionContext> ctx_;
    std::map<std::string, std::unique_ptr<wk::Signal<const ExtensionEntryEvent&>>> listeners_;
};
