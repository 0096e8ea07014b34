#pragma once

#include <SDL2/SDL.h>

#include <string>

// A hidden SDL window with a GL 3.3 core context, made current for the whole test program
// (the offscreen video driver gives one without a display).
class GlTestContext {
public:
    static GlTestContext& instance() {
        static GlTestContext context;
        return context;
    }
    bool ok() const { return context_ != nullptr; }
    // Leaves the thread without a current context (the headless case), and back.
    void makeNoneCurrent() { SDL_GL_MakeCurrent(window_, nullptr); }
    void makeCurrent() { SDL_GL_MakeCurrent(window_, context_); }
    const std::string& error() const { return error_; }

private:
    GlTestContext() {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            error_ = SDL_GetError();
            return;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        window_ = SDL_CreateWindow("render3d tests", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window_) {
            error_ = SDL_GetError();
            return;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) error_ = SDL_GetError();
    }
    ~GlTestContext() {
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
    }

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::string error_;
};

#define WK_REQUIRE_GL()                                                                     \
    do {                                                                                    \
        if (!GlTestContext::instance().ok())                                                \
            GTEST_FAIL() << "no GL context: " << GlTestContext::instance().error();        \
    } while (0)
