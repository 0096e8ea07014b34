/*
 * Turns an SDL keycode into the game's key number, by offset for runs that are consecutive in both
 * numberings, then by a switch for single keys; it keeps no state.
 */
#include "platform/host/KeyCodes.h"

#include "platform/stage/KeyCode.h"

#include <SDL.h>

namespace wk {

int keyCodeFromSdl(int k) {
    // SDL names letter keys by their lowercase character, so the offset is rebased on 'A': SDLK_c
    // gives 65 + 2 = 67.
    if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12) return KeyCode::F1 + (k - SDLK_F1);
    // SDL numbers keypad 0 after keypad 9, so this run starts at 1 and the switch takes 0; keypad
    // 7 gives 96 + 1 + 6 = 103.
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return KeyCode::Keypad0 + 1 + (k - SDLK_KP_1);
    switch (k) {
        case SDLK_KP_0: return KeyCode::Keypad0;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_RETURN: case SDLK_KP_ENTER: return KeyCode::Enter;
        // Left and right modifiers share one code, so callers cannot tell the sides apart.
        case SDLK_LSHIFT: case SDLK_RSHIFT: return KeyCode::Shift;
        case SDLK_LCTRL: case SDLK_RCTRL: return KeyCode::Control;
        case SDLK_LALT: case SDLK_RALT: return KeyCode::Alt;
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_PAGEUP: return KeyCode::PageUp;
        case SDLK_PAGEDOWN: return KeyCode::PageDown;
        case SDLK_END: return KeyCode::End;
        case SDLK_HOME: return KeyCode::Home;
        case SDLK_LEFT: return KeyCode::Left;
        case SDLK_UP: return KeyCode::Up;
        case SDLK_RIGHT: return KeyCode::Right;
        case SDLK_DOWN: return KeyCode::Down;
        case SDLK_INSERT: return KeyCode::Insert;
        case SDLK_DELETE: return KeyCode::Delete;
        case SDLK_KP_MULTIPLY: return 106;
        case SDLK_KP_PLUS: return 107;
        case SDLK_KP_MINUS: return 109;
        case SDLK_KP_PERIOD: return 110;
        case SDLK_KP_DIVIDE: return 111;
        // SDL keycodes follow the active keyboard layout, so these cases go by the key's
        // character, not its position.
        case SDLK_SEMICOLON: return 186;
        case SDLK_EQUALS: return 187;
        case SDLK_COMMA: return 188;
        case SDLK_MINUS: return 189;
        case SDLK_PERIOD: return 190;
        case SDLK_SLASH: return 191;
        case SDLK_BACKQUOTE: return 192;
        case SDLK_LEFTBRACKET: return 219;
        case SDLK_BACKSLASH: return 220;
        case SDLK_RIGHTBRACKET: return 221;
        case SDLK_QUOTE: return 222;
        default: return 0;
    }
}

}  // namespace wk
