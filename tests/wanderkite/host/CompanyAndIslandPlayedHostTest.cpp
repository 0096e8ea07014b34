// The company's light and the island played to its goal in the real game on the desktop host under
// the offscreen driver, by words typed into the say screen only; checks read screenshots, the
// overlay text and the story's score file.

#include "tests/wanderkite/host/PlayedGame.h"

#include "gameobject/Apple.h"
#include "gameobject/Attendancemachine.h"
#include "gameobject/PrizeCup.h"
#include "gameobject/Branch.h"
#include "gameobject/Desklamp.h"
#include "gameobject/Moai.h"
#include "gameobject/StoneBook.h"
#include "level/company/LevelActionCompany.h"
#include "platform/collision/CollisionShape.h"

#include <gtest/gtest.h>

namespace {

using hostedgame::PlayedGame;
using hostedgame::Undrawn;

using Played = PlayedGame;

}  // namespace

// Andy4 runs to the loose branch, takes it, carries it round the grave to the moai and holds
// the apple out to it: the apple goes, the stone book rises where the camera looks, and the
// level is won when the rise ends.
TEST(IslandPlayedOnTheHost, TheBranchCarriedToTheMoaiRaisesTheBookAndWins) {
    Played g;
    ASSERT_TRUE(g.enterByWords(6, "island"));
    const int scoreBefore = g.storedScore();
    GameLevel& level = g.level();
    auto* branch = LevelScene::find<Branch>(&level, "Branch");
    auto* apple = LevelScene::find<Apple>(&level, "Apple");
    auto* moai = LevelScene::find<Moai>(&level, "Moai");
    auto* book = LevelScene::find<StoneBook>(&level, "StoneBook");
    ASSERT_TRUE(branch && apple && moai && book);
    HumanPlayer* andy4 = g.human("Andy4");
    ASSERT_NE(andy4, nullptr);

    g.command("[control]Andy4");
    g.command("[run]");
    const glm::dvec3 branchAt = branch->branchMesh()->scenePosition();
    ASSERT_TRUE(g.walk("Andy4", {branchAt.x, branchAt.y, branchAt.z - 60}, 30, 1000));
    g.command("[right hand pick up]Branch");
    ASSERT_TRUE(g.frameUntil([&] { return branch->branchMesh()->parent() == andy4->bodyMesh(); }, 200));
    EXPECT_EQ(apple->appleMesh()->parent(), branch->branchMesh());
    g.frame(30);
    // Round the grave, which stands between the branch and the moai.
    ASSERT_TRUE(g.walk("Andy4", {1300, 0, -4000}, 40, 1000));
    ASSERT_TRUE(g.walk("Andy4", {1000, 0, -4700}, 30, 1000));
    const auto apart = [&] { return glm::distance(apple->appleMesh()->scenePosition(), moai->moaiMesh()->scenePosition()); };
    ASSERT_GT(apart(), 256.0) << "carried close enough already: the hand below has nothing to show";
    EXPECT_TRUE(apple->appleMesh()->visible());
    EXPECT_FALSE(book->stonebookMesh()->visible());
    const auto before = g.host->captureFrame();
    const glm::dvec3 bookAt = book->stonebookMesh()->scenePosition();

    // The hand held out towards the moai until the apple is well inside 256 of it.
    const glm::dvec3 d = moai->moaiMesh()->scenePosition() - apple->appleMesh()->scenePosition();
    const glm::dvec3 local(andy4->bodyMesh()->inverseSceneTransform() * glm::dvec4(d * (1.0 - 200.0 / glm::length(d)), 0.0));
    g.command("[move joint by]RHand," + PlayedGame::at(local));
    g.frame();
    ASSERT_LT(apart(), 256.0);
    EXPECT_FALSE(apple->appleMesh()->visible());
    EXPECT_TRUE(book->stonebookMesh()->visible());
    EXPECT_FALSE(book->bShowing);

    // Half way up and at the top the book changes the frame where the camera sees it.
    // The frames between are not drawn.
    {
        const Undrawn undrawn(g);
        ASSERT_TRUE(g.frameUntil([&] { return book->stonebookMesh()->scenePosition().y > bookAt.y + 100; }, 300));
    }
    g.frame();
    const auto rising = g.host->captureFrame();
    {
        const Undrawn undrawn(g);
        ASSERT_TRUE(g.frameUntil([&] { return book->bShowing; }, 300));
    }
    g.frame();
    const auto risen = g.host->captureFrame();
    const glm::dvec3 top = g.onStage(*book->stonebookMesh());
    ASSERT_TRUE(PlayedGame::inView(top, 6));
    EXPECT_GT(PlayedGame::changed(*before, *risen, top, 10), 40) << "the risen book";
    EXPECT_GT(PlayedGame::changed(*rising, *risen, top, 10), 20) << "the book still rising";
    g.expectWinThenGallery(scoreBefore + 10, false);
}

// The lab as the start camera sees it: brighter at noon than at 18:30, and at night brighter
// once Andy3, seated beside it, has put his hand on the lamp; the lamp itself lights up.
TEST(CompanyPlayedOnTheHost, TheLabIsBrightAtNoonAndTheLampLightsItAtNight) {
    Played g;
    ASSERT_TRUE(g.enterByWords(3, "company"));
    GameLevel& level = g.level();
    auto* lamp = LevelScene::find<Desklamp>(&level, "Desklamp");
    ASSERT_NE(lamp, nullptr);
    // The level clock put just before a minute of the day, then real frames past it.
    const auto runToMinute = [&](int minute) {
        const int t = (minute - 480) * 250;
        if (level.levelTime() < t - 80) level.setLevelTimeForTest(t - 80);
        while (level.levelTime() < t + 80) g.frame();
    };
    const auto labBrightness = [&] {
        const auto shot = g.host->captureFrame();
        return PlayedGame::meanBrightness(*shot, 0, 40, hostedgame::W, hostedgame::H - 40);
    };
    runToMinute(720);
    const double noon = labBrightness();
    runToMinute(1110);
    const double evening = labBrightness();
    EXPECT_GT(noon, evening + 5);

    g.command("[control]Andy3");
    g.frame(5);
    wk::Mesh* lampMesh = lamp->desklampMesh();
    const auto unlit = lampMesh->materialSetting();
    ASSERT_NE(unlit, lamp->ms_desklamp_on);
    ASSERT_TRUE(g.reach("Andy3", lamp->desklampCollision()->sceneCentre(), 6));
    ASSERT_TRUE(g.frameUntil([&] { return lampMesh->materialSetting() == lamp->ms_desklamp_on; }, 5));
    g.frame(3);
    EXPECT_GT(labBrightness(), evening + 5);

    // The lamp's lit look where it shows, against the same frame with its unlit look.
    level.requestLevelPause();
    g.frame(2);
    const glm::dvec3 lampAt = g.onStage(*lampMesh);
    ASSERT_TRUE(PlayedGame::inView(lampAt, 8));
    const auto lit = g.host->captureFrame();
    lampMesh->setMaterialSetting(unlit);
    g.frame();
    const auto dark = g.host->captureFrame();
    lampMesh->setMaterialSetting(lamp->ms_desklamp_on);
    EXPECT_GT(PlayedGame::changed(*lit, *dark, lampAt, 8), 15);
}

// The first night of the company: the colleagues, walked by day to the time clock, clock out at
// a hand's touch and leave the frame; Andy3's hand lights the lamp; the cup and Jack appear and
// Andy3 takes the cup.
TEST(CompanyPlayedOnTheHost, ColleaguesClockOutTheLampLightsAndAndy3TakesTheCup) {
    Played g;
    ASSERT_TRUE(g.enterByWords(3, "company"));
    const int scoreBefore = g.storedScore();
    GameLevel& level = g.level();
    GameObjectManager& objects = *level.gameObjectManager();
    auto* machine = LevelScene::find<Attendancemachine>(&level, "Attendancemachine");
    auto* lamp = LevelScene::find<Desklamp>(&level, "Desklamp");
    auto* cup = LevelScene::find<PrizeCup>(&level, "Cup");
    ASSERT_TRUE(machine && lamp && cup);
    const glm::dvec3 clockAt = machine->attendancemachineCollision()->sceneCentre();
    const glm::dvec3 touchSpot(clockAt.x - 12, 10, clockAt.z + 70);

    // By day each colleague stands up, leaves the desks by the gap beside it and waits by the
    // time clock.
    struct Leaving {
        const char* name;
        glm::dvec3 out, wait;
    };
    const Leaving colleagues[] = {
        {"Smith", {-400, 10, 650}, touchSpot},
        {"Mary", {-780, 10, 705}, {700, 10, -760}},
        {"Julia", {-650, 10, 720}, {600, 10, -850}},
    };
    for (const Leaving& c : colleagues) {
        g.command(std::string("[control]") + c.name);
        g.command("[stand]");
        g.frame(5);
        EXPECT_TRUE(g.walk(c.name, c.out, 30, 300)) << c.name;
        if (std::string(c.name) != "Smith") {
            EXPECT_TRUE(g.walk(c.name, {-400, 10, c.out.z}, 30, 300)) << c.name;
        }
        EXPECT_TRUE(g.walk(c.name, {500, 10, -600}, 40, 600)) << c.name;
        EXPECT_TRUE(g.walk(c.name, c.wait, 20, 400)) << c.name;
    }
    // A touch by day does nothing.
    g.command("[control]Smith");
    ASSERT_TRUE(g.reach("Smith", clockAt, 8));
    g.frame(3);
    EXPECT_NE(objects.findByName("Smith"), nullptr);
    g.command("[reset]");
    g.frame(3);

    // The first night, about 3750 ticks in: the level clock put just before it.
    const int night = (1081 - 480) * 250;
    level.setLevelTimeForTest(night - 120);
    ASSERT_TRUE(g.frameUntil([&] { return LevelActionCompany::isNight(LevelActionCompany::minuteOfDay(level.levelTime())); }, 10));
    g.frame();
    EXPECT_NE(objects.findByName("Smith"), nullptr) << "his hand was down at nightfall";

    // Andy3, still at his desk, puts his hand on the lamp.
    g.command("[control]Andy3");
    ASSERT_TRUE(g.reach("Andy3", lamp->desklampCollision()->sceneCentre(), 6));
    ASSERT_TRUE(g.frameUntil([&] { return lamp->desklampMesh()->materialSetting() == lamp->ms_desklamp_on; }, 5));

    // He leaves his desk and walks towards the time clock.
    g.command("[reset]");
    g.command("[stand]");
    g.frame(5);
    EXPECT_TRUE(g.walk("Andy3", {-770, 10, 710}, 25, 300));
    EXPECT_TRUE(g.walk("Andy3", {-400, 10, 710}, 30, 300));
    EXPECT_TRUE(g.walk("Andy3", {300, 10, -300}, 30, 600));
    EXPECT_TRUE(g.walk("Andy3", {200, 10, -200}, 30, 200));
    // Controlled without "[attach]", the camera stays in the scene and does not ride him; his
    // front view then looks back at him, upright.
    wk::Camera& camera = level.camera();
    EXPECT_EQ(camera.parent(), &level.scene());
    EXPECT_EQ(camera.parentJoint(), -1);
    g.command("[switch view]");
    g.frame(5);
    {
        HumanPlayer* andy3 = g.human("Andy3");
        glm::dvec3 head;
        andy3->skeletonAnimator()->getSceneSkeletonTranslation(13, *andy3->bodyMesh(), head);
        const glm::dmat4& m = camera.sceneTransform();
        EXPECT_EQ(camera.parent(), &level.scene());
        EXPECT_GT(glm::dvec3(m * glm::dvec4(0, 1, 0, 0)).y, 0.9) << "upright";
        EXPECT_GT(glm::dot(glm::normalize(glm::dvec3(m * glm::dvec4(0, 0, 1, 0))), glm::normalize(head - camera.scenePosition())), 0.9)
            << "facing him";
        EXPECT_GT(g.humanShown("Andy3"), 10);
    }
    // Detached, the keys fly the camera: held L turns it until the time clock is in the middle.
    sdlevents::key(SDL_KEYDOWN, SDLK_l);
    EXPECT_TRUE(g.frameUntil(
        [&] {
            const glm::dvec3 p = g.onStage(*machine->attendancemachineMesh());
            return p.z > 0 && std::abs(p.x - hostedgame::W / 2) < 60;
        },
        200));
    sdlevents::key(SDL_KEYUP, SDLK_l);
    g.frame(2);

    for (const Leaving& c : colleagues) {
        HumanPlayer* h = g.human(c.name);
        ASSERT_NE(h, nullptr) << c.name;
        g.command(std::string("[control]") + c.name);
        if (std::string(c.name) != "Smith") {
            ASSERT_TRUE(g.walk(c.name, touchSpot, 20, 400)) << c.name;
        }
        const glm::dvec3 p = g.onStage(*h->bodyMesh());
        const auto before = g.host->captureFrame();
        ASSERT_TRUE(g.reach(c.name, clockAt, 8)) << c.name;
        EXPECT_EQ(objects.findByName(c.name), nullptr) << c.name;
        g.frame();
        const auto after = g.host->captureFrame();
        ASSERT_TRUE(PlayedGame::inView(p, 6)) << c.name;
        EXPECT_GT(PlayedGame::changed(*before, *after, p, 6), 10) << c.name << " still drawn";
    }

    // The next night tick shows the cup and Jack where Andy3's camera looks: each changes the
    // frame there against the same frame drawn with only it hidden.
    HumanPlayer* jack = g.human("Jack");
    ASSERT_NE(jack, nullptr);
    ASSERT_TRUE(g.frameUntil([&] { return cup->prizecupMesh()->visible(); }, 3));
    EXPECT_TRUE(jack->bodyMesh()->visible());
    level.requestLevelPause();
    g.frame(2);
    const struct {
        const char* what;
        wk::Mesh* mesh;
    } shown[] = {{"the cup", cup->prizecupMesh()}, {"Jack", jack->bodyMesh()}};
    for (const auto& s : shown) {
        const glm::dvec3 p = g.onStage(*s.mesh);
        ASSERT_TRUE(PlayedGame::inView(p, 6)) << s.what;
        const auto with = g.host->captureFrame();
        s.mesh->setVisible(false);
        g.frame();
        const auto without = g.host->captureFrame();
        s.mesh->setVisible(true);
        g.frame();
        EXPECT_GT(PlayedGame::changed(*with, *without, p, 4), 5) << s.what;
    }
    level.requestLevelResume();
    g.frame(2);

    // Andy3 walks up to the cup and takes it: the level is won.
    g.command("[control]Andy3");
    const glm::dvec3 cupAt = cup->prizecupMesh()->scenePosition();
    HumanPlayer* andy3 = g.human("Andy3");
    ASSERT_TRUE(g.walk("Andy3", {cupAt.x, 10, cupAt.z + 60}, 8, 600));
    g.command("[right hand pick up]Cup");
    ASSERT_TRUE(g.frameUntil([&] { return cup->prizecupMesh()->parent() == andy3->bodyMesh(); }, 100));
    ASSERT_TRUE(g.frameUntil([&] { return g.winAction()->bWon(); }, 3));
    g.expectWinThenGallery(scoreBefore + 10, false);
}
