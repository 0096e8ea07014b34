#pragma once

// The real game played through its levels as a player would: words typed into the say screen,
// keys held, clicks; plus the reading of the overlay, the cast and the frame that the scenarios
// check.

#include "tests/wanderkite/host/HostedGame.h"

#include "game/GameInfoManager.h"
#include "platform/collision/CollisionShape.h"
#include "platform/scene/SceneMath.h"
#include "platform/display/Shape2D.h"
#include "platform/display/TextBlock.h"
#include "level/common/LevelActionWin.h"
#include "level/gallery/LevelActionGallery.h"
#include "level/common/LevelScene.h"
#include "obj/player/script/human/HumanBodyMesh.h"
#include "obj/player/script/human/HumanPlayer.h"
#include "obj/player/script/human/IHumanPlayerInputHandler.h"
#include "obj/player/script/human/animators/HumanPlayerSkeletonAnimator.h"
#include "obj/player/spirit/SpiritPlayer.h"
#include "obj/world/button/GameButton.h"
#include "platform/collision/CollisionShape.h"
#include "say/GameSayManager.h"
#include "say/GameSayUI.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace hostedgame {

// The current level's 3D view left undrawn while no pixel is checked (most of the cost of a frame
// on a software renderer); the scene still updates and the last picture stays shown. Drawn again
// at the end, so the next frame shows the level as it then is; a level that replaced it
// meanwhile (the old one is gone) is drawn as usual.
struct Undrawn {
    explicit Undrawn(HostedGame& g) : g(g), level(&g.level()) { level->setDrawSuspended(true); }
    ~Undrawn() {
        if (g.game->currentGameLevel() == level || g.game->levelRequestToBeCurrent() == level)
            level->setDrawSuspended(false);
    }
    Undrawn(const Undrawn&) = delete;
    Undrawn& operator=(const Undrawn&) = delete;
    HostedGame& g;
    GameLevel* level;
};

struct PlayedGame : HostedGame {
    using HostedGame::HostedGame;

    GameInfoManager& info() { return *game->gameInfoManager(); }
    // The overlay's centre message as it shows (its markup dropped), empty while hidden.
    std::string message() { return info().messageTextField()->visible() ? info().messageTextField()->text() : ""; }
    HumanPlayer* human(const std::string& name) { return LevelScene::findHuman(&level(), name); }
    SpiritPlayer& spirit() { return *registry().getSpiritPlayer(); }

    // Frames until the level of that name runs with no switch pending and has rendered `renders` times.
    bool runUntilLevel(const std::string& name, int renders = 1, int frames = 600) {
        for (int i = 0; i < frames; ++i) {
            if (game->currentGameLevel() && level().uniqueName() == name && !game->levelRequestToBeCurrent() &&
                level().renderCount() >= renders)
                return true;
            frame();
        }
        return false;
    }
    // The level clock put just before t, then frames until it reaches t.
    void runTo(int t) {
        if (level().levelTime() < t - 80) level().setLevelTimeForTest(t - 80);
        while (level().levelTime() < t) frame();
    }
    // Frames until `done` holds, at most `frames` of them; whether it holds.
    template <class Test>
    bool frameUntil(Test&& done, int frames) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }

    // walkTo with the 3D view undrawn on the way; the frame after the walk is drawn.
    bool walk(const char* name, const glm::dvec3& to, double near = 30, int maxFrames = 1500) {
        bool bThere = false;
        {
            const Undrawn undrawn(*this);
            bThere = walkTo(name, to, near, maxFrames);
        }
        frame();
        return bThere;
    }
    // bring for the right (or left) hand's sphere, with the 3D view undrawn.
    bool reach(const char* name, const glm::dvec3& point, double near, bool bLeft = false) {
        const Undrawn undrawn(*this);
        const auto hand = [&] {
            HumanPlayer& h = *human(name);
            return (bLeft ? h.lHandCollisionElement() : h.rHandCollisionElement())->sceneCentre();
        };
        return bring(name, bLeft ? "LHand" : "RHand", hand, point, near);
    }

    // Words typed into the command (R) or sentence (U) dialog over whatever the field held, and
    // sent with Enter.
    void say(SDL_Keycode dialog, const std::string& words) {
        sdlevents::key(SDL_KEYDOWN, dialog);
        frame();
        sdlevents::key(SDL_KEYUP, dialog);
        frame(2);
        ASSERT_TRUE(level().gameSayManager()->bSayUIOpen()) << words;
        // Cleared with Backspace, as a player does: pad input, and with it keyboard matching, is
        // stopped while the dialog is open.
        const std::size_t old = level().gameSayManager()->gameSayUI()->sayTextInput.text().size();
        sdlevents::key(SDL_KEYDOWN, SDLK_END);
        sdlevents::key(SDL_KEYUP, SDLK_END);
        for (std::size_t i = 0; i < old; ++i) {
            sdlevents::key(SDL_KEYDOWN, SDLK_BACKSPACE);
            sdlevents::key(SDL_KEYUP, SDLK_BACKSPACE);
        }
        frame();
        // One text event holds at most 31 bytes.
        for (std::size_t at = 0; at < words.size(); at += 24) sdlevents::text(words.substr(at, 24).c_str());
        frame();
        ASSERT_EQ(level().gameSayManager()->gameSayUI()->sayTextInput.text(), words);
        tap(SDLK_RETURN);
        frame();
    }
    void command(const std::string& words) { say(SDLK_r, words); }
    // A key held down for that many frames.
    void hold(SDL_Keycode sym, int frames) {
        sdlevents::key(SDL_KEYDOWN, sym);
        frame(frames);
        sdlevents::key(SDL_KEYUP, sym);
        frame();
    }

    glm::dvec3 onStage(const wk::Entity& e) {
        const glm::dvec3 centre(e.sceneTransform() * glm::dvec4(e.bounds().centre(), 1.0));
        return level().camera().projectToStage(centre,
                                               wk::ViewRect{level().x(), level().y(), level().viewWidth(), level().viewHeight()});
    }
    // Where a human's joint shows on the stage.
    glm::dvec3 jointOnStage(HumanPlayer& h, int joint) {
        glm::dvec3 scene(0.0);
        h.skeletonAnimator()->getSceneSkeletonTranslation(joint, *h.bodyMesh(), scene);
        return level().camera().projectToStage(scene,
                                               wk::ViewRect{level().x(), level().y(), level().viewWidth(), level().viewHeight()});
    }
    static bool inView(const glm::dvec3& p, int margin) {
        return p.z > 0 && p.x >= margin && p.y >= margin && p.x < W - margin && p.y < H - margin;
    }
    // Pixels of a box of the frame that change when only `shown` is hidden for a frame; with
    // bSteady, only those that are the same again once it shows (what moves meanwhile does not count).
    int changedWithout(wk::Entity& shown, int x0, int y0, int x1, int y1, bool bSteady) {
        const auto with = host->captureFrame();
        shown.setVisible(false);
        frame();
        const auto without = host->captureFrame();
        shown.setVisible(true);
        frame();
        const auto again = host->captureFrame();
        int n = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, with->height()); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, with->width()); ++x) {
                const std::uint32_t c = with->getPixel(x, y) & 0xFFFFFF;
                n += c != (without->getPixel(x, y) & 0xFFFFFF) && (!bSteady || c == (again->getPixel(x, y) & 0xFFFFFF));
            }
        return n;
    }
    // Pixels within r of a stage point that change when only `shown` is hidden; -1 out of view.
    int shownAt(wk::Entity& shown, const glm::dvec3& p, int r = 6) {
        if (!inView(p, r)) return -1;
        const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
        return changedWithout(shown, x - r, y - r, x + r, y + r, false);
    }
    int shownBy(wk::Entity& shown, const wk::Entity& at, int r = 6) { return shownAt(shown, onStage(at), r); }
    int shownBy(wk::Entity& shown, int r = 6) { return shownBy(shown, shown, r); }
    // Pixels of the whole frame that the entity steadily covers.
    int coverage(wk::Entity& e) { return changedWithout(e, 0, 0, W, H, true); }
    // A human looked for at its head (seated, the body's middle may be under a desk), else at its chest.
    int humanShown(const std::string& name) {
        HumanPlayer* h = human(name);
        if (!h || !h->bodyMesh()) return -1;
        const int atHead = shownAt(*h->bodyMesh(), jointOnStage(*h, 13));
        return atHead >= 0 ? atHead : shownAt(*h->bodyMesh(), jointOnStage(*h, 3));
    }

    // A scene point as typed into words: "x,y,z" in whole units.
    static std::string at(const glm::dvec3& p) {
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, "%.0f,%.0f,%.0f", p.x, p.y, p.z);
        return buffer;
    }
    // A scene offset as typed into joint words: "x,y,z" to a hundredth of a unit.
    static std::string by(const glm::dvec3& d) {
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, "%.2f,%.2f,%.2f", d.x, d.y, d.z);
        return buffer;
    }
    // The human walked by typed "[move to]" words to a point on the floor; whether it got within
    // `near` of it, or left the level on the way (a walk that removes it).
    bool walkTo(const std::string& name, const glm::dvec3& to, double near = 30, int maxFrames = 1500) {
        if (!human(name)) return false;
        command("[move to]" + at(to));
        return frameUntil(
            [&] {
                HumanPlayer* h = human(name);
                if (!h) return true;
                const glm::dvec3 p = h->bodyMesh()->scenePosition();
                return std::hypot(p.x - to.x, p.z - to.z) < near;
            },
            maxFrames);
    }
    // A hand ("RHand" or "LHand") moved by typed "[move joint by]" words, in body-local units and
    // at most `step` scene units a time, until `point()` (the hand, or a point of what it holds) is
    // within `near` of `target`; true also when the human has left the level meanwhile (a touch
    // that removes it).
    template <class Point>
    bool bring(const std::string& name, const char* hand, Point&& point, const glm::dvec3& target, double near,
               int attempts = 6, double step = 1e9) {
        for (int attempt = 0;; ++attempt) {
            HumanPlayer* h = human(name);
            if (!h) return true;
            glm::dvec3 d = target - point();
            if (glm::length(d) < near) return true;
            if (attempt == attempts) return false;
            if (glm::length(d) > step) d *= step / glm::length(d);
            const glm::dvec3 local(h->bodyMesh()->inverseSceneTransform() * glm::dvec4(d, 0.0));
            command(std::string("[move joint by]") + hand + "," + by(local));
            frame(2);
        }
    }
    // From the gallery's first frames into the level of that index by typed "[level+]" words.
    bool enterByWords(int index, const std::string& name) {
        if (!runUntilLevel("gallery", 3, 400)) return false;
        for (int i = 0; i < index; ++i) command("[level+]");
        return runUntilLevel(name, 4, 400);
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
    // Pixels of a colour, within a small tolerance, in a shot.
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
    // The stored score of the current story; -1 when the file does not read as an integer.
    int storedScore() {
        std::ifstream in(storyFile(GameInfoManager::getScorePath()), std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.empty()) return 0;
        std::int32_t n = -1;
        const wk::amf::Value v = wk::amf::Amf3Reader(bytes.data(), bytes.size()).read();
        return v.asInt(n) ? n : -1;
    }
    // A button pressed by a hand (the nearer first, else the other) and let go: the hand moved
    // onto it until it is in touch, then back to where it was on the body (which the press may
    // carry away). Whether the button took the touch and was let go.
    bool press(const char* name, GameButton& button) {
        HumanPlayer* h = human(name);
        if (!h || !button.buttonMesh()) return false;
        const glm::dvec3 at = button.buttonMesh()->scenePosition();
        const bool bLeftFirst = glm::distance(h->lHandCollisionElement()->sceneCentre(), at) <
                                glm::distance(h->rHandCollisionElement()->sceneCentre(), at);
        for (const bool bLeft : {bLeftFirst, !bLeftFirst}) {
            const wk::CollisionSphere* hand = bLeft ? h->lHandCollisionElement() : h->rHandCollisionElement();
            const glm::dvec3 from(h->bodyMesh()->inverseSceneTransform() * glm::dvec4(hand->sceneCentre(), 1.0));
            for (int attempt = 0; attempt < 6 && !button.bInTouch(); ++attempt) {
                reach(name, at, 4, bLeft);
                frame(4);
            }
            if (!button.bInTouch()) {
                reach(name, glm::dvec3(h->bodyMesh()->sceneTransform() * glm::dvec4(from, 1.0)), 8, bLeft);
                continue;
            }
            reach(name, glm::dvec3(h->bodyMesh()->sceneTransform() * glm::dvec4(from, 1.0)), 8, bLeft);
            frame(2);
            return !button.bInTouch();
        }
        return false;
    }
    // Whether a file under dir (at any depth) holds exactly these bytes.
    static bool bKeptIn(const std::filesystem::path& dir, const std::string& bytes) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            if (std::string(std::istreambuf_iterator<char>(in), {}) == bytes) return true;
        }
        return false;
    }
    LevelActionWin* winAction() { return dynamic_cast<LevelActionWin*>(level().gameAction()); }
    // The level just won: the win message's four lines in the overlay, each colour drawn, the
    // score file at `score`, then level 0 back once 10000 ms (250 renders) have run since the win.
    // Without bDrawWhileWaiting the won level's 3D view is not drawn after the colours are read.
    void expectWinThenGallery(int score, bool bDrawWhileWaiting = true) {
        LevelActionWin* action = winAction();
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->bWon());
        EXPECT_EQ(storedScore(), score);
        frame(3);
        EXPECT_EQ(message(), "Congratulations!\nYou Are the Best!\nYou Win!\nScore+10=" + std::to_string(score));
        EXPECT_TRUE(info().messageBox()->visible());
        const auto shot = host->captureFrame();
        EXPECT_GT(ofColour(*shot, 0xFF9999), 20) << "Congratulations!";
        EXPECT_GT(ofColour(*shot, 0xCCFF00), 20) << "You Are the Best!";
        EXPECT_GT(ofColour(*shot, 0x66FFFF), 20) << "You Win! and the score";
        if (!bDrawWhileWaiting) level().setDrawSuspended(true);
        const std::string won = level().uniqueName();
        int over = 0;
        for (int i = 0; i < 400 && level().uniqueName() == won; ++i) {
            if (LevelActionWin* a = winAction()) over = level().levelTime() - a->levelOverTime;
            frame();
        }
        ASSERT_TRUE(runUntilLevel("gallery", 3, 400));
        EXPECT_GE(over, LevelActionWin::RETURN_DELAY) << "the gallery came back early";
        EXPECT_LE(over, LevelActionWin::RETURN_DELAY + 400) << "the gallery came back late";
        EXPECT_EQ(storedScore(), score);
    }
};

// A later gallery of the run (no tutorial hints over the view).
struct LaterGallery {
    LaterGallery() { LevelActionGallery::setCountForTest(0); }
    ~LaterGallery() { LevelActionGallery::resetCountForTest(); }
};

// The signed horizontal angle in degrees (within a turn either way) from a body's facing to the
// direction of a point.
inline double headingError(const wk::Entity& body, const glm::dvec3& to) {
    const glm::dvec3 forward(body.sceneTransform() * glm::dvec4(0, 0, 1, 0));
    const glm::dvec3 d = to - body.scenePosition();
    return (std::atan2(d.x, d.z) - std::atan2(forward.x, forward.z)) * 180.0 / M_PI;
}

// Jack walked with held keys towards a point: A or D held while he faces away from it, W while
// he faces it, until `done` (looked at after every frame).
template <class Done>
bool walkJack(PlayedGame& g, HumanPlayer& jack, const glm::dvec3& to, Done&& done, int maxFrames) {
    // Which of A and D turns towards positive angles is learnt from the first turn.
    SDL_Keycode towardsPositive = SDLK_a;
    GameLevel* const gallery = &g.level();
    // A board took him into its level.
    const auto bEntered = [&] { return g.game->levelRequestToBeCurrent() || &g.level() != gallery; };
    int frames = 0;
    while (frames < maxFrames && !done()) {
        if (bEntered()) return false;
        const double error = wk::SceneMath::wrapDegrees(headingError(*jack.bodyMesh(), to));
        const bool bTurn = std::abs(error) > 8;
        const SDL_Keycode key =
            !bTurn ? SDLK_w : error > 0 ? towardsPositive : (towardsPositive == SDLK_a ? SDLK_d : SDLK_a);
        sdlevents::key(SDL_KEYDOWN, key);
        for (int i = 0; i < (bTurn ? 3 : 6) && !done() && !bEntered(); ++i, ++frames) g.frame();
        sdlevents::key(SDL_KEYUP, key);
        if (bEntered()) return false;
        g.frame();
        ++frames;
        if (bTurn && std::abs(wk::SceneMath::wrapDegrees(headingError(*jack.bodyMesh(), to))) > std::abs(error) + 0.5)
            towardsPositive = towardsPositive == SDLK_a ? SDLK_d : SDLK_a;
    }
    return done();
}

// Clicks on a human: his attention, then control, then attached so that the keys walk him.
inline void attachByClicks(PlayedGame& g, HumanPlayer& h) {
    for (int i = 0; i < 4 && h.humanPlayerInputHandler()->controlMode() != IHumanPlayerInputHandler::CONTROLMODE_ATTACH;
         ++i) {
        const glm::dvec3 at = g.jointOnStage(h, 3);
        g.click(at.x, at.y);
    }
}

// Frames until Andy has gone to a point and stopped there (his move words are done); whether he is within `near` of it.
inline bool andyArrives(PlayedGame& g, const glm::dvec3& to, double near, int maxFrames) {
    HumanPlayer* andy = g.human("Andy");
    const auto away = [&] {
        const glm::dvec3 p = andy->bodyMesh()->scenePosition();
        return std::hypot(p.x - to.x, p.z - to.z);
    };
    const auto moving = [&] {
        const std::string* w = andy->humanPlayerInputHandler()->keepOnWords();
        return w && w->find("[move to]") != std::string::npos;
    };
    g.frameUntil([&] { return !moving(); }, maxFrames);
    return away() < near;
}

inline std::string moveTo(const glm::dvec3& p) { return "[move to]" + PlayedGame::at(p); }

inline bool holds(HumanPlayer& h, wk::Entity& e) {
    for (const wk::SceneNode* n = e.parent(); n; n = n->parent())
        if (n == h.bodyMesh()) return true;
    return false;
}


}  // namespace hostedgame
