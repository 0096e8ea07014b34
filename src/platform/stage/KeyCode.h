#pragma once

namespace wk {

// Named codes of the fixed key-code table that key events carry (classic virtual-key codes;
// letters are their upper-case ASCII, digits their ASCII). Key-match files store these codes.
namespace KeyCode {
constexpr int Backspace = 8;
constexpr int Tab = 9;
constexpr int Enter = 13;
constexpr int Shift = 16;
constexpr int Control = 17;
constexpr int Alt = 18;
constexpr int Escape = 27;
constexpr int Space = 32;
constexpr int PageUp = 33;
constexpr int PageDown = 34;
constexpr int End = 35;
constexpr int Home = 36;
constexpr int Left = 37;
constexpr int Up = 38;
constexpr int Right = 39;
constexpr int Down = 40;
constexpr int Insert = 45;
constexpr int Delete = 46;
constexpr int Keypad0 = 96;
constexpr int F1 = 112;
}  // namespace KeyCode

}  // namespace wk
