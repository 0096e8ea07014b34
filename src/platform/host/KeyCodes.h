#pragma once

namespace wk {

// The fixed key-code table the game stores in its key-match files (classic virtual-key codes):
// letters 65-90, digits 48-57, Backspace 8, Tab 9, Enter 13, Shift 16, Control 17, Alt 18,
// Escape 27, Space 32, PageUp 33, PageDown 34, End 35, Home 36, arrows 37-40, Delete 46,
// keypad 96-105, F1-F12 112-123, punctuation as the US layout's codes. 0 for keys outside it.
int keyCodeFromSdl(int sdlKeycode);

}  // namespace wk
