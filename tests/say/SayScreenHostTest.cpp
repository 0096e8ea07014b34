/*
 * Drives the say screen end to end through the SDL event queue: pushText and pushKey queue events,
 * and host.iterate() handles them before that iteration's render. Words confirmed with Return
 * stand in inputWords() for one iteration and are then null again. A second round shows that
 * Escape closes the screen and leaves no words.
 */
#include "tests/game/GameTestSupport.h"
#include "tests/game/HostedTestGame.h"

#include "game/Qorcore.h"
#include "platform/host/Host.h"
#include "say/GameSayManager.h"
#include "say/GameSayUI.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

class QorcoreTestAccess {
public:
    static qorcore tag() { return qorcore(); }
};

namespace {

void pushText(const char* text) {
    // The zeroed event and the size minus one keep the text null-terminated; longer text is cut to
    // fit.
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, text, sizeof(e.text.text) - 1);
    SDL_PushEvent(&e);
}

void pushKey(SDL_Keycode sym) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    SDL_PushEvent(&e);
}

// The say screen on the desktop host under the offscreen driver, driven by SDL events.
TEST(SayScreenOnTheHost, TypedWordsAndKeysFromSdlEventsBecomeTheNextFramesWords) {
    wk::Host host(hosttest::headlessOptions(640, 480));
    CallLog log;
    TestGame game(&log);
    hosttest::placeAndRun(host, game);
    ASSERT_NE(game.currentGameLevel(), nullptr);
    GameSayManager& say = *game.currentGameLevel()->gameSayManager();

    const std::vector<std::string> commands = {"[walk]", "[run]", "[sit]", "[stand]"};
    say.handleSayInput(&commands, false, QorcoreTestAccess::tag());
    host.iterate();
    ASSERT_TRUE(say.gameSayUI()->onStage());

    pushText("st");
    host.iterate();
    EXPECT_EQ(say.gameSayUI()->sayTextInput.text(), "st");
    // Of the four commands only "[stand]" contains "st", so the tip list selects index 3.
    EXPECT_EQ(say.gameSayUI()->tipList.selectedIndex(), 3);
    pushKey(SDLK_UP);  // chooses the item above the match
    host.iterate();
    EXPECT_EQ(say.gameSayUI()->sayTextInput.text(), "[sit]");
    // Backspace takes the "]" off "[sit]", so typing "]fast" gives "[sit]fast".
    pushKey(SDLK_BACKSPACE);
    pushText("]fast");
    pushKey(SDLK_RETURN);
    host.iterate();  // the key events come before this iteration's render, which publishes
    EXPECT_FALSE(say.gameSayUI()->onStage());
    ASSERT_NE(say.inputWords(), nullptr);
    EXPECT_EQ(*say.inputWords(), "[sit]fast");
    host.iterate();
    EXPECT_EQ(say.inputWords(), nullptr);

    say.handleSayInput(&commands, false, QorcoreTestAccess::tag());
    host.iterate();
    pushKey(SDLK_ESCAPE);
    host.iterate();
    host.iterate();
    EXPECT_FALSE(say.gameSayUI()->onStage());
    EXPECT_EQ(say.inputWords(), nullptr);
    // game is destroyed before host, so it leaves the host's root while both still exist.
    host.stage().root().removeChild(game);
}

}  // namespace
