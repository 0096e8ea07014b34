#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

// SDL events pushed onto SDL's queue, for tests that drive the desktop host as a user would.
namespace sdlevents {

inline void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

inline void key(Uint32 type, SDL_Keycode sym) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    push(e);
}

// The left button at (x, y).
inline void button(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    push(e);
}

// A left click at (x, y) as the host sees it: press, one frame, release, two frames.
template <class Frames>
inline void click(int x, int y, Frames&& frames) {
    button(SDL_MOUSEBUTTONDOWN, x, y);
    frames(1);
    button(SDL_MOUSEBUTTONUP, x, y);
    frames(2);
}

// A move with the left button held.
inline void drag(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = x;
    e.motion.y = y;
    push(e);
}

inline void text(const char* t) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, t, sizeof(e.text.text) - 1);
    push(e);
}

}  // namespace sdlevents
