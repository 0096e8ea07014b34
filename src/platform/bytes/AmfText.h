#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <string>
#include <string_view>

namespace wk::amf {

// The text of a string value. A document holds tens of thousands of short words: a text up to
// kInline bytes is kept inside the value, so reading one allocates nothing and the value stays
// small; a longer text has a heap block of its own. Reads as a std::string_view, and converts to
// a std::string where one is needed.
class Text {
public:
    static constexpr std::size_t kInline = 22;

    Text() noexcept { clear(); }
    Text(std::string_view s) { assign(s); }
    Text(const char* s) { assign(s); }
    explicit Text(const std::string& s) { assign(s); }  // explicit: a text and a string mix as strings
    Text(const Text& other) {
        if (other.onHeap())
            assign(other.view());
        else
            std::memcpy(buf_, other.buf_, sizeof buf_);
    }
    Text(Text&& other) noexcept {
        std::memcpy(buf_, other.buf_, sizeof buf_);
        other.clear();
    }
    Text& operator=(const Text& other) {
        if (this != &other) *this = Text(other);
        return *this;
    }
    Text& operator=(Text&& other) noexcept {
        if (this != &other) {
            release();
            std::memcpy(buf_, other.buf_, sizeof buf_);
            other.clear();
        }
        return *this;
    }
    ~Text() { release(); }

    const char* data() const { return onHeap() ? heapData() : buf_; }
    const char* c_str() const { return data(); }
    std::size_t size() const { return onHeap() ? heapSize() : static_cast<std::uint8_t>(buf_[kTag]); }
    std::size_t length() const { return size(); }
    bool empty() const { return size() == 0; }
    std::string_view view() const { return {data(), size()}; }
    operator std::string_view() const { return view(); }
    operator std::string() const { return std::string(view()); }
    std::string str() const { return std::string(view()); }
    char operator[](std::size_t i) const { return data()[i]; }
    const char* begin() const { return data(); }
    const char* end() const { return data() + size(); }

    friend bool operator==(const Text& a, const Text& b) {
        // The same three words are the same text: inline (unused bytes are zero) or one block.
        if (((a.word(0) ^ b.word(0)) | (a.word(1) ^ b.word(1)) | (a.word(2) ^ b.word(2))) == 0) return true;
        if (!a.onHeap() && !b.onHeap()) return false;
        return a.view() == b.view();
    }
    friend bool operator==(const Text& a, std::string_view b) { return a.view() == b; }
    friend bool operator==(const Text& a, const std::string& b) { return a.view() == b; }
    friend bool operator==(const Text& a, const char* b) { return a.view() == b; }
    friend std::string operator+(const Text& a, std::string_view b) { return a.str().append(b); }
    friend std::string operator+(const Text& a, const char* b) { return a.str().append(b); }
    friend std::string operator+(const std::string& a, const Text& b) { return std::string(a).append(b.view()); }
    friend std::string operator+(const char* a, const Text& b) { return std::string(a).append(b.view()); }
    friend std::ostream& operator<<(std::ostream& out, const Text& text);

private:
    static constexpr std::size_t kTag = 23;  // the inline length, or kHeap
    static constexpr std::uint8_t kHeap = 0xFF;

    std::uint64_t word(std::size_t i) const {  // loaded straight from the value, not through a copy
        std::uint64_t w;
        std::memcpy(&w, buf_ + 8 * i, sizeof w);
        return w;
    }
    bool onHeap() const { return static_cast<std::uint8_t>(buf_[kTag]) == kHeap; }
    char* heapData() const {
        char* p;
        std::memcpy(&p, buf_, sizeof p);
        return p;
    }
    std::size_t heapSize() const {
        std::size_t n;
        std::memcpy(&n, buf_ + 8, sizeof n);
        return n;
    }
    void clear() noexcept { std::memset(buf_, 0, sizeof buf_); }
    void release() noexcept {
        if (onHeap()) delete[] heapData();
    }
    void assign(std::string_view s);

    // Inline: the text, zeros, and its length in the last byte. On the heap: the block's
    // address and the length in the first two words, kHeap in the last byte.
    alignas(8) char buf_[24];
};

}  // namespace wk::amf
