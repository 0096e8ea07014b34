#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <string>
#include <string_view>

namespace wk::amf {

// The class name of a typed object. A document holds thousands of objects of a handful of
// short class names, so a name up to kInline bytes is kept inside the object (copying and
// comparing it touches nothing else) and a longer one is shared between its copies.
class ClassName {
public:
    static constexpr std::size_t kInline = 22;

    ClassName() noexcept { std::memset(buf_, 0, sizeof buf_); }
    ClassName(std::string_view name) { assign(name); }
    ClassName(const char* name) { assign(name); }
    ClassName(const std::string& name) { assign(name); }
    ClassName(const ClassName& other) noexcept {
        std::memcpy(buf_, other.buf_, sizeof buf_);
        if (isLong()) shared()->refs.fetch_add(1, std::memory_order_relaxed);
    }
    ClassName(ClassName&& other) noexcept {
        std::memcpy(buf_, other.buf_, sizeof buf_);
        std::memset(other.buf_, 0, sizeof other.buf_);
    }
    ClassName& operator=(const ClassName& other) noexcept {
        if (this != &other) {
            ClassName copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    ClassName& operator=(ClassName&& other) noexcept {
        if (this != &other) {
            release();
            std::memcpy(buf_, other.buf_, sizeof buf_);
            std::memset(other.buf_, 0, sizeof other.buf_);
        }
        return *this;
    }
    ~ClassName() { release(); }

    std::string_view view() const {
        return isLong() ? std::string_view(shared()->text(), shared()->size)
                        : std::string_view(buf_, static_cast<std::uint8_t>(buf_[kTag]));
    }
    operator std::string_view() const { return view(); }
    std::string str() const { return std::string(view()); }
    const char* c_str() const { return isLong() ? shared()->text() : buf_; }
    bool empty() const { return size() == 0; }
    std::size_t size() const { return isLong() ? shared()->size : static_cast<std::uint8_t>(buf_[kTag]); }

    friend bool operator==(const ClassName& a, const ClassName& b) {
        if (a.sameWords(b)) return true;  // inline (unused bytes are zero) or one shared block
        if (!a.isLong() && !b.isLong()) return false;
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
    static constexpr std::size_t kTag = 23;  // the inline length, or kLong
    static constexpr std::uint8_t kLong = 0xFF;

    // A longer name: one block shared by every copy.
    struct Shared {
        std::atomic<std::uint32_t> refs;
        std::size_t size;
        const char* text() const { return reinterpret_cast<const char*>(this + 1); }  // the name and a zero
    };

    bool isLong() const { return static_cast<std::uint8_t>(buf_[kTag]) == kLong; }
    Shared* shared() const {
        Shared* p;
        std::memcpy(&p, buf_, sizeof p);
        return p;
    }
    bool sameWords(const ClassName& other) const {
        std::uint64_t a0, a1, a2, b0, b1, b2;
        std::memcpy(&a0, buf_, 8);
        std::memcpy(&a1, buf_ + 8, 8);
        std::memcpy(&a2, buf_ + 16, 8);
        std::memcpy(&b0, other.buf_, 8);
        std::memcpy(&b1, other.buf_ + 8, 8);
        std::memcpy(&b2, other.buf_ + 16, 8);
        return ((a0 ^ b0) | (a1 ^ b1) | (a2 ^ b2)) == 0;
    }
    void assign(std::string_view name);
    void release() noexcept {
        if (!isLong()) return;
        Shared* const p = shared();
        if (p->refs.load(std::memory_order_acquire) == 1 || p->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
            ::operator delete(p);
    }

    // Inline: the name, zeros, and its length in the last byte. Long: the shared block's
    // address, then kLong in the last byte.
    alignas(8) char buf_[24];
};

}  // namespace wk::amf
