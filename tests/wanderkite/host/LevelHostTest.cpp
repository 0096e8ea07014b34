// The first three levels as the real game runs them on the desktop host under the offscreen
// driver: the tutorial hints in the overlay, the cast and the boards on screen, the cameras.

#include "tests/wanderkite/host/HostedGame.h"
#include "tests/wanderkite/host/PlayedGame.h"

#include "game/GameInfoManager.h"
#include "gameobject/Gallery.h"
#include "level/common/GameLevelSentence.h"
#include "level/common/LevelScene.h"
#include "level/gallery/LevelActionGallery.h"
#include "obj/player/script/human/HumanBodyMesh.h"
#include "obj/player/script/human/HumanPlayer.h"
#include "platform/display/Shape2D.h"
#include "platform/display/TextBlock.h"

#include <gtest/gtest.h>

namespace {

using hostedgame::HostedGame;

struct GalleryGame {
    GalleryGame() { LevelActionGallery::resetCountForTest(); }
    HostedGame g;

    GameInfoManager& info() { return *g.game->gameInfoManager(); }
    std::string message() { return info().messageTextField()->visible() ? info().messageTextField()->text() : ""; }
    // Frames until the gallery runs.
    bool start() {
        for (int i = 0; i < 400; ++i) {
            if (g.game->currentGameLevel() && g.game->currentGameLevel()->uniqueName() == "gallery" &&
                g.level().renderCount() > 0)
                return true;
            g.frame();
        }
        return false;
    }
    // The clock put just before t, then frames until it reaches t.
    void runTo(int t) {
        if (g.level().levelTime() < t - 80) g.level().setLevelTimeForTest(t - 80);
        while (g.level().levelTime() < t) g.frame();
    }
    // Pixels that differ between two shots within r of a stage point.
    static int changed(const wk::Image& a, const wk::Image& b, const glm::dvec3& p, int r) {
        return hostedgame::PlayedGame::changed(a, b, p, r);
    }
    glm::dvec3 onStage(wk::Entity& e) {
        const glm::dvec3 centre(e.sceneTransform() * glm::dvec4(e.bounds().centre(), 1.0));
        GameLevel& level = g.level();
        return level.camera().projectToStage(centre,
                                             wk::ViewRect{level.x(), level.y(), level.viewWidth(), level.viewHeight()});
    }
};

TEST(GalleryOnTheHost, TheTutorialHintsComeInOrderInTheOverlay) {
    GalleryGame gg;
    ASSERT_TRUE(gg.start());
    ASSERT_NE(static_cast<LevelActionGallery*>(gg.g.level().gameAction())->levelSentence(), nullptr);
    struct Window {
        int t;
        std::string text;
    };
    int displayTime = 0;
    const Window windows[] = {
        {5000, GameLevelSentence::tutorialHint(40, false, displayTime)},
        {10040, GameLevelSentence::tutorialHint(10040, false, displayTime)},
        {25040, GameLevelSentence::tutorialHint(25040, false, displayTime)},
        {45040, GameLevelSentence::tutorialHint(45040, false, displayTime)},
        {60040, GameLevelSentence::tutorialHint(60040, false, displayTime)},
        {85000, "Have fun!"},
    };
    // The hints are the overlay's: the 3D view undrawn throughout.
    const hostedgame::Undrawn undrawn(gg.g);
    gg.runTo(40);
    for (const Window& w : windows) {
        gg.runTo(w.t);
        wk::TextBlock plain;  // the overlay shows the text without its markup
        plain.setHtmlText(w.text);
        EXPECT_EQ(gg.message(), plain.text()) << w.t;
        EXPECT_TRUE(gg.info().messageBox()->visible()) << w.t;
        EXPECT_NEAR(gg.info().messageTextField()->alpha(), 1.0, 0.02) << w.t;
        if (w.t == 25040) {
            // From the end of that window real frames to 40000 ms: the hint has faded.
            gg.runTo(30000);
            while (gg.g.level().levelTime() < 40000) gg.g.frame();
            EXPECT_EQ(gg.message(), "");
        }
    }
}

TEST(GalleryOnTheHost, TheBoardsShowWhereTheyProject) {
    GalleryGame gg;
    ASSERT_TRUE(gg.start());
    gg.g.frame(3);
    auto* gallery = dynamic_cast<Gallery*>(gg.g.registry().findByName("Gallery"));
    ASSERT_NE(gallery, nullptr);
    ASSERT_EQ(gallery->drawingboardMesh_v.size(), 6u);
    int inView = 0;
    for (wk::Mesh* board : gallery->drawingboardMesh_v) {
        const glm::dvec3 p = gg.onStage(*board);
        if (p.z <= 0 || p.x < 10 || p.y < 10 || p.x > hostedgame::W - 10 || p.y > hostedgame::H - 10) continue;
        ++inView;
        const auto shown = gg.g.host->captureFrame();
        board->setVisible(false);
        gg.g.frame();
        const auto hidden = gg.g.host->captureFrame();
        board->setVisible(true);
        gg.g.frame();
        EXPECT_GT(GalleryGame::changed(*shown, *hidden, p, 6), 20);
    }
    EXPECT_GT(inView, 0);
}

// Each level just after it starts: its cast born, the camera behind its protagonist, and the
// protagonist and the other named objects changing the frame where they project.
TEST(LevelsOnTheHost, EachLevelStartsWithItsCastInViewOfItsCamera) {
    GalleryGame gg;
    ASSERT_TRUE(gg.start());
    struct Row {
        int index;
        const char* protagonist;
        double dz;
        std::vector<std::string> cast;
        std::vector<std::string> onScreen;
    };
    const Row rows[] = {
        {0, "Jack", 350, {"Jack"}, {"Jack"}},
        {1, "Andy", 350, {"Andy", "Kate", "Jack", "Mike"}, {"Andy", "Kate", "Mike"}},
        {2, "Andy2", 150, {"Lily", "Andy2", "Ada", "Amanda", "Lucy", "Wang", "John", "Ken", "Kate", "Lucy_Robe",
                           "Andy_Robe", "Ada_Robe", "Amanda_Robe", "Wang_Robe", "John_Robe"},
         {"Andy2"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.protagonist);
        if (row.index != 0) {
            ASSERT_TRUE(gg.g.game->requestToBeCurrent(row.index));
            for (int i = 0; i < 400 && (gg.g.game->levelRequestToBeCurrent() || gg.g.level().renderCount() < 3); ++i)
                gg.g.frame();
        }
        GameLevel& level = gg.g.level();
        ASSERT_EQ(level.currentIndex(), row.index);
        for (const std::string& name : row.cast) EXPECT_NE(LevelScene::findHuman(&level, name), nullptr) << name;
        HumanPlayer* hero = LevelScene::findHuman(&level, row.protagonist);
        ASSERT_NE(hero, nullptr);
        const glm::dvec3 expected = hero->bodyMesh()->scenePosition() + glm::dvec3(0, 250, row.dz);
        EXPECT_NEAR(glm::length(level.camera().scenePosition() - expected), 0.0, 60.0);
        for (const std::string& name : row.onScreen) {
            HumanPlayer* h = LevelScene::findHuman(&level, name);
            ASSERT_NE(h, nullptr) << name;
            const glm::dvec3 p = gg.onStage(*h->bodyMesh());
            const bool bInView = p.z > 0 && p.x >= 0 && p.y >= 0 && p.x < hostedgame::W && p.y < hostedgame::H;
            if (name != row.protagonist && !bInView) continue;  // the camera sees only part of the room
            const auto shown = gg.g.host->captureFrame();
            h->bodyMesh()->setVisible(false);
            gg.g.frame();
            const auto hidden = gg.g.host->captureFrame();
            h->bodyMesh()->setVisible(true);
            gg.g.frame();
            EXPECT_GT(GalleryGame::changed(*shown, *hidden, p, 8), 10) << name;
        }
    }
}

}  // namespace
