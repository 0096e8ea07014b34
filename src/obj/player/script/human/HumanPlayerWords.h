#pragma once

#include <cstdlib>
#include <string>

// Reading the parameters of a human's action words without allocating: the text after the first
// "]" and numbers separated by ",".
namespace humanwords {

inline const char* paramOf(const std::string& words) {
    const std::size_t close = words.find(']');
    return close == std::string::npos ? words.c_str() + words.size() : words.c_str() + close + 1;
}

// Reads up to `count` numbers; how many were read.
inline int readNumbers(const char* text, double* out, int count) {
    int n = 0;
    while (n < count) {
        char* end = nullptr;
        const double v = std::strtod(text, &end);
        if (end == text) break;
        out[n++] = v;
        if (*end != ',') break;
        text = end + 1;
    }
    return n;
}

}  // namespace humanwords
