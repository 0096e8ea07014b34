/*
 * Stores a text in the value itself up to 22 bytes, otherwise in a heap block of its own, and
 * prints it.
 */
#include "platform/bytes/AmfText.h"

#include <ostream>

namespace wk::amf {

void Text::assign(std::string_view s) {
    const std::size_t n = s.size();
    if (n <= kInline) {
        // Equality compares all 24 bytes, so the spare ones must be zero.
        std::memset(buf_, 0, sizeof buf_);
        if (n > 0) std::memcpy(buf_, s.data(), n);
        buf_[kTag] = static_cast<char>(n);
        return;
    }
    char* const p = new char[n + 1];
    std::memcpy(p, s.data(), n);
    p[n] = 0;
    std::memcpy(buf_, &p, sizeof p);
    std::memcpy(buf_ + 8, &n, sizeof n);
    buf_[kTag] = static_cast<char>(kHeap);
}

std::ostream& operator<<(std::ostream& out, const Text& text) { return out << text.view(); }

}  // namespace wk::amf
