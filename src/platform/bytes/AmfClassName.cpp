/*
 * Stores a class name either in the object's own 24 bytes or, past 22 bytes, in one new counted
 * block that later copies share, and prints it through its view.
 */
#include "platform/bytes/AmfClassName.h"

#include <new>
#include <ostream>

namespace wk::amf {

void ClassName::assign(std::string_view name) {
    // Equality compares the unused bytes too, so they must be zero.
    std::memset(buf_, 0, sizeof buf_);
    if (name.size() <= kInline) {
        if (!name.empty()) std::memcpy(buf_, name.data(), name.size());
        buf_[kTag] = static_cast<char>(name.size());
        return;
    }
    void* const block = ::operator new(sizeof(Shared) + name.size() + 1);
    Shared* const p = new (block) Shared{{1}, name.size()};
    char* const text = static_cast<char*>(block) + sizeof(Shared);
    std::memcpy(text, name.data(), name.size());
    text[name.size()] = 0;
    std::memcpy(buf_, &p, sizeof p);
    buf_[kTag] = static_cast<char>(kLong);
}

std::ostream& operator<<(std::ostream& out, const ClassName& name) { return out << name.view(); }

}  // namespace wk::amf
