#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

namespace wk::amf {

// The class name of a typed object. A document holds thousands of objects of a handful of
// short class names, so a name up to kInline bytes is kept inside the object (copying and
// comparing it touches nothing else) and a longer one is shared between its copies.
class ClassName {
public:
    static constexpr std::size_t kInline = 22;

    ClassName() = default;
    ClassName(std::string_view name) { assign(name); }
    ClassName(const char* name) { assign(name); }
    ClassName(const std::string& name) { assign(name); }

    std::string_view view() const {
        return long_ ? std::string_view(*long_) : std::string_view(short_.text, short_.size);
    }
    operator std::string_view() const { return view(); }
    std::string str() const { return std::string(view()); }
    const char* c_str() const { return long_ ? long_->c_str() : short_.text; }
    bool empty() const { return !long_ && short_.size == 0; }
    std::size_t size() const { return view().size(); }

    friend bool operator==(const ClassName& a, const ClassName& b) {
        if (!a.long_ && !b.long_) {  // the common case: three words compared, unused bytes are zero
            static_assert(sizeof(Short) == 24);
            std::uint64_t x[3], y[3];
            std::memcpy(x, &a.short_, sizeof x);
            std::memcpy(y, &b.short_, sizeof y);
            return ((x[0] ^ y[0]) | (x[1] ^ y[1]) | (x[2] ^ y[2])) == 0;
        }
        return a.view() == b.view();
    }
    friend bool operator==(const ClassName& a, std::string_view b) { return a.view() == b; }
    friend bool operator==(const ClassName& a, const char* b) { return a.view() == b; }
    friend bool operator==(const ClassName& a, const std::string& b) { return a.view() == b; }
    friend std::string operator+(const std::string& a, const ClassName& b) { return a + b.str(); }
    friend std::string operator+(const char* a, const ClassName& b) { return a + b.str(); }
    friend std::string operator+(const ClassName& a, const char* b) { return a.str() + b; }
    friend std::ostream& operator<<(std::ostream& out, const ClassName& name);

private:
    void assign(std::string_view name);

    struct Short {
        std::uint8_t size = 0;
        char text[kInline + 1] = {};  // the name, then zeros
    };
    Short short_;
    std::shared_ptr<const std::string> long_;  // a longer name
};

}  // namespace wk::amf
