#pragma once

// The real game played through to a level's goal by SDL input alone: words typed into the say
// screen, the score file read back, and the win message as the overlay draws it.

#include "tests/wanderkite/host/HostedGame.h"

#include "game/GameInfoManager.h"
#include "game/MainGame.h"
#include "level/common/LevelActionWin.h"
#include "level/common/LevelScene.h"
#include "platform/display/Shape2D.h"
#include "platform/display/TextBlock.h"
#include "say/GameSayManager.h"
#include "say/GameSayUI.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace hostedgame {

struct PlayedGame : HostedGame {
    // The say screen opened with R, the words typed and sent with Enter.
    void say(const std::string& words) {
        GameSayManager* sayManager = level().gameSayManager();
        tap(SDLK_r);
        for (int i = 0; i < 10 && !sayManager->bSayUIOpen(); ++i) frame();
        ASSERT_TRUE(sayManager->bSayUIOpen()) << words << " in " << level().uniqueName() << " at " << level().levelTime()
                                              << " paused " << level().bLevelPaused();
        // The screen keeps the last words: cleared with Home and Delete first (a released
        // Backspace asks the game to match the keyboard anew).
        const std::size_t old = sayManager->gameSayUI()->sayTextInput.text().size();
        sdlevents::key(SDL_KEYDOWN, SDLK_HOME);
        sdlevents::key(SDL_KEYUP, SDLK_HOME);
        for (std::size_t i = 0; i < old; ++i) {
            sdlevents::key(SDL_KEYDOWN, SDLK_DELETE);
            sdlevents::key(SDL_KEYUP, SDLK_DELETE);
        }
        frame();
        ASSERT_TRUE(sayManager->gameSayUI()->sayTextInput.bFocused());
        // An SDL text event holds at most 31 bytes.
        for (std::size_t at = 0; at < words.size(); at += 31) {
            sdlevents::text(words.substr(at, 31).c_str());
            frame();
        }
        ASSERT_EQ(sayManager->gameSayUI()->sayTextInput.text(), words);
        tap(SDLK_RETURN);
        ASSERT_FALSE(sayManager->bSayUIOpen()) << words;
    }
    static std::string at(const glm::dvec3& p) {
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, "%.0f,%.0f,%.0f", p.x, p.y, p.z);
        return buffer;
    }

    // From the gallery's first frames into the level of that index by typed "[level+]" words.
    bool enterByWords(int index, const std::string& name, int maxFrames = 400) {
        for (int i = 0; i < 400 && !(game->currentGameLevel() && level().renderCount() > 2); ++i) frame();
        if (!game->currentGameLevel()) return false;
        for (int i = 0; i < index; ++i) say("[level+]");
        for (int i = 0; i < maxFrames; ++i) {
            if (game->currentGameLevel() && level().uniqueName() == name && level().renderCount() > 3) return true;
            frame();
        }
        return false;
    }
    // Frames until `done` holds or `maxFrames` have passed; whether it holds.
    bool runUntil(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }

    HumanPlayer* human(const char* name) { return LevelScene::findHuman(&level(), name); }
    glm::dvec3 projected(const glm::dvec3& scenePoint) {
        return level().camera().projectToStage(
            scenePoint, wk::ViewRect{level().x(), level().y(), level().viewWidth(), level().viewHeight()});
    }
    glm::dvec3 onStage(const wk::Entity& e) {
        return projected(glm::dvec3(e.sceneTransform() * glm::dvec4(e.bounds().centre(), 1.0)));
    }
    static bool inView(const glm::dvec3& p, int margin = 6) {
        return p.z > 0 && p.x >= margin && p.y >= margin && p.x < W - margin && p.y < H - margin;
    }
    // Pixels that differ between two shots within r of a stage point.
    static int changed(const wk::Image& a, const wk::Image& b, const glm::dvec3& p, int r) {
        int n = 0;
        for (int y = std::max(0, static_cast<int>(p.y) - r); y < std::min(a.height(), static_cast<int>(p.y) + r); ++y)
            for (int x = std::max(0, static_cast<int>(p.x) - r); x < std::min(a.width(), static_cast<int>(p.x) + r); ++x)
                n += (a.getPixel(x, y) & 0xFFFFFF) != (b.getPixel(x, y) & 0xFFFFFF);
        return n;
    }
    // Mean of the three channels over a rectangle of a shot, 0 to 255.
    static double meanBrightness(const wk::Image& shot, int x0, int y0, int x1, int y1) {
        double sum = 0;
        int n = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, shot.height()); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, shot.width()); ++x, ++n) {
                const std::uint32_t c = shot.getPixel(x, y);
                sum += ((c >> 16) & 255) + ((c >> 8) & 255) + (c & 255);
            }
        return n ? sum / (3.0 * n) : 0.0;
    }

    // The stored score of the current story; -1 when the file does not read as an integer.
    int storedScore() {
        std::ifstream in(storyFile(GameInfoManager::getScorePath()), std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.empty()) return 0;
        std::int32_t n = -1;
        const wk::amf::Value v = wk::amf::Amf3Reader(bytes.data(), bytes.size()).read();
        return v.asInt(n) ? n : -1;
    }
    std::string message() {
        GameInfoManager& info = *game->gameInfoManager();
        return info.messageTextField()->visible() ? info.messageTextField()->text() : "";
    }
    // Pixels of a colour (within a small tolerance) in a shot.
    static int ofColour(const wk::Image& shot, std::uint32_t rgb) {
        int n = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const std::uint32_t c = shot.getPixel(x, y);
                bool near = true;
                for (int s = 0; s < 24 && near; s += 8)
                    near = std::abs(static_cast<int>((c >> s) & 255) - static_cast<int>((rgb >> s) & 255)) <= 24;
                n += near;
            }
        return n;
    }
    LevelActionWin* winAction() { return dynamic_cast<LevelActionWin*>(level().gameAction()); }
    // The level just won: the win message's four lines in the overlay, each colour drawn, the
    // score file at `score`, then level 0 back once 10000 ms (250 renders) have run since the win.
    void expectWinThenGallery(int score) {
        LevelActionWin* action = winAction();
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->bWon());
        EXPECT_EQ(storedScore(), score);
        frame(3);
        const std::string expected =
            "Congratulations!\nYou Are the Best!\nYou Win!\nScore+10=" + std::to_string(score);
        EXPECT_EQ(message(), expected);
        EXPECT_TRUE(game->gameInfoManager()->messageBox()->visible());
        const auto shot = host->captureFrame();
        EXPECT_GT(ofColour(*shot, 0xFF9999), 20) << "Congratulations!";
        EXPECT_GT(ofColour(*shot, 0xCCFF00), 20) << "You Are the Best!";
        EXPECT_GT(ofColour(*shot, 0x66FFFF), 20) << "You Win! and the score";
        const std::string won = level().uniqueName();
        int over = 0;
        for (int i = 0; i < 400 && level().uniqueName() == won; ++i) {
            if (LevelActionWin* a = winAction()) over = level().levelTime() - a->levelOverTime;
            frame();
        }
        ASSERT_TRUE(runUntil([&] { return level().uniqueName() == "gallery" && level().renderCount() > 2; }, 400));
        EXPECT_GE(over, LevelActionWin::RETURN_DELAY) << "the gallery came back early";
        EXPECT_LE(over, LevelActionWin::RETURN_DELAY + 400) << "the gallery came back late";
        EXPECT_EQ(storedScore(), score);
    }
};

}  // namespace hostedgame
