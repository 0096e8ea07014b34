#pragma once

#include "platform/bytes/AmfValue.h"
#include "platform/bytes/Bytes.h"

// What the store saves: a byte buffer, written as its raw bytes, or any other value, written as
// one AMF3 object. A view for the length of one call; it never owns what it refers to.
class StoredObject {
public:
    StoredObject(const wk::amf::Value& value) : value_(&value) {}  // NOLINT(google-explicit-constructor)
    StoredObject(const wk::Bytes& bytes) : bytes_(&bytes) {}       // NOLINT(google-explicit-constructor)

    bool isBytes() const { return bytes_ != nullptr; }
    const wk::Bytes* bytes() const { return bytes_; }
    const wk::amf::Value* value() const { return value_; }

private:
    const wk::amf::Value* value_ = nullptr;
    const wk::Bytes* bytes_ = nullptr;
};
