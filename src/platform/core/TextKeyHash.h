#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace wk {

// Lets a map keyed by std::string be searched with a string_view or a literal, so a lookup by a
// name longer than the short-string buffer makes no temporary string.
struct TextKeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};

}  // namespace wk
