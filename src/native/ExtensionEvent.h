#pragma once

#include <optional>
#include <string>
#include <utility>

// A status notice of the native extension as a typed event with one optional text. Neither
// bubbles nor can be cancelled. The Facebook OK event carries the access token: pass it on,
// never print it.
class ExtensionEntryEvent {
public:
    ExtensionEntryEvent(std::string type, std::optional<std::string> data)
        : type_(std::move(type)), data_(std::move(data)) {}
    virtual ~ExtensionEntryEvent() = default;

    const std::string& type() const { return type_; }
    const std::optional<std::string>& data() const { return data_; }

private:
    std::string type_;
    std::optional<std::string> data_;
};

// "INIT_OK" (no data) and "INIT_FAIL" (the reason).
class ExtensionEvent : public ExtensionEntryEvent {
public:
    static constexpr const char* INIT_OK = "INIT_OK";
    static constexpr const char* INIT_FAIL = "INIT_FAIL";
    using ExtensionEntryEvent::ExtensionEntryEvent;
};

// "NATIVE_DETECTED_TOUCH_END": the device ended a touch the runtime did not report. No data.
class CompensationEvent : public ExtensionEntryEvent {
public:
    static constexpr const char* NATIVE_DETECTED_TOUCH_END = "NATIVE_DETECTED_TOUCH_END";
    using ExtensionEntryEvent::ExtensionEntryEvent;
};

// "STATUSFORPOSTTOFACEBOOK_OK" (the access token) and "STATUSFORPOSTTOFACEBOOK_FAIL" (why not).
class FacebookEvent : public ExtensionEntryEvent {
public:
    static constexpr const char* STATUSFORPOSTTOFACEBOOK_OK = "STATUSFORPOSTTOFACEBOOK_OK";
    static constexpr const char* STATUSFORPOSTTOFACEBOOK_FAIL = "STATUSFORPOSTTOFACEBOOK_FAIL";
    using ExtensionEntryEvent::ExtensionEntryEvent;
};
