#pragma once

#include <array>
#include <string>
#include <string_view>

// The English keyword table: the 61 sayable keywords in the order a translation indexes them.
// It is the only language table; the native one is the same.
class Keyword_en {
public:
    static constexpr std::size_t KEY_COUNT = 61;
    static const std::array<const char*, KEY_COUNT> KEY_A;

    // The index of keyword in table, or -1.
    static int indexOf(const std::array<const char*, KEY_COUNT>& table, std::string_view keyword);
};
