#pragma once

#include <array>

// The twelve logical keys of the pad, by slot (the order of the key table) and by key code (the
// upper-case letter).
namespace GamepadKeys {

inline constexpr int COUNT = 12;
enum Slot { W, A, S, D, I, J, K, L, C, N, R, U };

inline constexpr std::array<int, COUNT> CODE = {87, 65, 83, 68, 73, 74, 75, 76, 67, 78, 82, 85};
inline constexpr std::array<const char*, COUNT> LETTER = {"W", "A", "S", "D", "I", "J", "K", "L", "C", "N", "R", "U"};
// The order in which sources are sampled, keyboard codes are looked up and buttons are force-released.
inline constexpr std::array<int, COUNT> SAMPLE_ORDER = {W, A, S, D, C, I, J, K, L, N, R, U};
// The order of key matching and of the stored mapping vectors.
inline constexpr std::array<int, COUNT> MATCH_ORDER = {C, W, A, S, D, R, N, I, J, K, L, U};

// The slot of a key code, or -1.
constexpr int slotOf(int keyCode) {
    for (int i = 0; i < COUNT; ++i)
        if (CODE[static_cast<std::size_t>(i)] == keyCode) return i;
    return -1;
}

}  // namespace GamepadKeys
