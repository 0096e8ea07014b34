// The school played to its goal in the real game on the desktop host under the offscreen driver,
// by words typed into the say screen only; checks read screenshots, the overlay text and the
// story's score file.

#include "tests/wanderkite/host/PlayedGame.h"

#include "gameobject/ExamPaper.h"
#include "gameobject/Pencil.h"
#include "gameobject/PrizeCup.h"
#include "gameobject/School.h"
#include "gameobject/Stamp.h"
#include "platform/collision/CollisionShape.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using hostedgame::PlayedGame;

glm::dvec3 firstEnd(const wk::CollisionCapsule& c) {
    glm::dvec3 a, b;
    c.sceneEnds(a, b);
    return a;
}

glm::dvec3 middle(const wk::CollisionCapsule& c) {
    glm::dvec3 a, b;
    c.sceneEnds(a, b);
    return (a + b) / 2.0;
}

}  // namespace

// Andy2 stands at his desk and puts his pencil's tip on the last option line; Lily takes the
// stamp from her lectern, walks round to his desk and stamps the name line: a pass. Andy2 walks
// through door 1 with his paper and Andy_Robe takes his place in the hall, where Ken, Kate and the
// cup appear; Andy_Robe walks up to the lectern and takes the cup: the level is won.
TEST(SchoolPlayedOnTheHost, AnsweredGradedAndGraduatedAndyTakesTheCupAndWins) {
    PlayedGame g;
    ASSERT_TRUE(g.enterByWords(2, "school"));
    const int scoreBefore = g.storedScore();
    GameLevel& level = g.level();
    auto* paper = LevelScene::find<ExamPaper>(&level, "ExamPaper2");
    auto* pencil = LevelScene::find<Pencil>(&level, "Pencil2");
    auto* stamp = LevelScene::find<Stamp>(&level, "Stamp");
    auto* school = LevelScene::find<School>(&level, "School");
    auto* cup = LevelScene::find<PrizeCup>(&level, "Cup");
    HumanPlayer* andy = g.human("Andy2");
    HumanPlayer* lily = g.human("Lily");
    HumanPlayer* robe = g.human("Andy_Robe");
    ASSERT_TRUE(paper && pencil && stamp && school && cup && andy && lily && robe);

    // The answer: the fifth question's fourth option, the line nearest Andy2. Seated, his hand
    // does not come back that close to him: he lifts the pencil over the desk, stands up there
    // and writes.
    g.command("[control]Andy2");
    g.command("[right hand pick up]Pencil2");
    ASSERT_TRUE(g.frameUntil([&] { return pencil->pencilMesh()->parent() == andy->bodyMesh(); }, 200));
    const glm::dvec3 line20 = middle(*paper->paperCollision_v[20]) + glm::dvec3(0.2, 0.3, 0);
    const auto tip = [&] { return firstEnd(*pencil->pencilTipCollision); };
    g.bring("Andy2", "RHand", tip, line20 + glm::dvec3(6, 24, 0), 3, 1);
    g.bring("Andy2", "RHand", tip, line20, 3, 2);
    g.command("[stand]");
    g.frame(60);
    ASSERT_TRUE(g.bring("Andy2", "RHand", tip, line20, 0.25)) << PlayedGame::at(tip());
    g.frame(2);
    EXPECT_EQ(paper->getPaperAnswer_v(), (std::vector<int>{-1, -1, -1, -1, 3}));
    EXPECT_EQ(paper->paperResult(), -1);
    g.command("[move joint by]RHand,0,15,0");
    g.frame(3);
    EXPECT_GT(g.shownBy(*paper->answerMark(4), 3), 0) << "the answer's mark";
    EXPECT_FALSE(paper->resultTag()->visible());

    // The grade: Lily's stamp on the name line, at the far side of the sheet from Andy2.
    g.command("[control]Lily");
    g.command("[left hand pick up]Stamp");
    ASSERT_TRUE(g.frameUntil([&] { return stamp->stampMesh()->parent() == lily->bodyMesh(); }, 200));
    g.command("[set rotate speed]1000");
    // Down the aisle between the rows, then between Wang's chair and Andy2's desk; she stoops
    // to reach the sheet.
    // The 3D view is left undrawn while she walks (most of a frame's cost on a software renderer).
    level.setDrawSuspended(true);
    ASSERT_TRUE(g.walkTo("Lily", {-280, 0, -300}, 20, 400));
    ASSERT_TRUE(g.walkTo("Lily", {-65, 0, -300}, 20, 400));
    ASSERT_TRUE(g.walkTo("Lily", {-80, 0, -200}, 8, 400));
    g.walkTo("Lily", {-50, 0, -200}, 6, 100);  // as near as the desk lets her
    level.setDrawSuspended(false);
    g.frame(10);
    g.command("[move joint by]Hip,0,-20,0");
    g.frame(2);
    const glm::dvec3 nameLine = middle(*paper->paperCollision_v[0]) + glm::dvec3(-0.5, 1.0, 0);
    ASSERT_TRUE(g.bring("Lily", "LHand", [&] { return firstEnd(*stamp->stampTipCollision); }, nameLine, 0.8, 10));
    g.frame(2);
    EXPECT_EQ(paper->paperResult(), 0) << "a pass";
    g.command("[reset]");
    g.frame(3);
    EXPECT_GT(g.shownBy(*paper->resultTag(), 3), 0) << "the pass tag";

    // Graduation: Andy2 through door 1 with his paper.
    g.command("[control]Andy2");
    g.command("[left hand pick up]ExamPaper2");
    ASSERT_TRUE(g.frameUntil([&] { return paper->paperMesh()->parent() == andy->bodyMesh(); }, 200));
    g.frame(10);
    EXPECT_FALSE(robe->bodyMesh()->visible());
    EXPECT_FALSE(cup->prizecupMesh()->visible());
    level.setDrawSuspended(true);
    ASSERT_TRUE(g.walkTo("Andy2", {30, 0, -300}, 10, 400));
    ASSERT_TRUE(g.walkTo("Andy2", {480, 0, -300}, 20, 600));
    EXPECT_NE(g.human("Andy2"), nullptr) << "gone before the door";
    const glm::dvec3 door = middle(*school->door1Collision);
    ASSERT_TRUE(g.walkTo("Andy2", {door.x, 0, door.z}, 20, 600));
    level.setDrawSuspended(false);
    EXPECT_EQ(g.human("Andy2"), nullptr);
    EXPECT_TRUE(robe->bodyMesh()->visible());
    for (const char* name : {"Ken", "Kate"}) EXPECT_TRUE(g.human(name)->bodyMesh()->visible()) << name;
    EXPECT_TRUE(cup->prizecupMesh()->visible());
    // His paper stays in the level, held by nobody.
    ASSERT_EQ(LevelScene::find<ExamPaper>(&level, "ExamPaper2"), paper);
    EXPECT_EQ(dynamic_cast<HumanBodyMesh*>(paper->paperMesh()->parent()), nullptr);
    EXPECT_EQ(g.spirit().controlTarget(), nullptr);

    // Where Andy_Robe now stands, the views round him show the hall: Kate behind him from the
    // view before him, Ken and the cup ahead from the view behind him; each changes the frame where
    // it projects.
    g.command("[control]Andy_Robe");
    g.command("[attach]");
    g.command("[switch view]");
    g.frame(5);
    EXPECT_GT(g.humanShown("Kate"), 5) << "Kate, partly behind him";
    g.command("[switch view]");
    g.command("[switch view]");
    g.frame(5);
    EXPECT_GT(g.humanShown("Ken"), 10) << "Ken";
    EXPECT_GT(g.shownBy(*cup->prizecupMesh(), 4), 5) << "the cup";

    const glm::dvec3 cupAt = cup->prizecupMesh()->scenePosition();
    ASSERT_TRUE(g.walkTo("Andy_Robe", {cupAt.x - 60, 0, cupAt.z}, 8, 600));
    g.command("[right hand pick up]Cup");
    ASSERT_TRUE(g.frameUntil([&] { return cup->prizecupMesh()->parent() == robe->bodyMesh(); }, 200));
    ASSERT_TRUE(g.frameUntil([&] { return g.winAction()->bWon(); }, 3));
    // The camera's new sight may name a new attention for a frame; the win message is back the next.
    ASSERT_TRUE(g.frameUntil([&] { return g.message().rfind("Congratulations!", 0) == 0; }, 10)) << g.message();
    g.expectWinThenGallery(scoreBefore + 10, false);
}
