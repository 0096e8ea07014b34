/*
 * Checks how Jack's distance to six boards drives the gallery: near a board it is enlarged, nearer
 * still its level is requested and ten points are added. The fixture places the boards, Jack and
 * an action on a test level; the tests move Jack, tick the action and read the board scales, the
 * pending level request, the score and the message. The action's count is static, so it is cleared
 * before and after each test.
 */
#include "tests/level/common/LevelWorld.h"

#include "gameobject/Gallery.h"
#include "level/common/GameLevelSentence.h"
#include "level/gallery/LevelActionGallery.h"
#include "level/gallery/LevelGallery.h"
#include "platform/bytes/Amf3.h"
#include "platform/scene/Mesh.h"

#include <gtest/gtest.h>

namespace {

using leveltest::LevelWorld;

struct GalleryFixture : ::testing::Test {
    LevelWorld w;
    Gallery* gallery = nullptr;
    HumanPlayer* jack = nullptr;
    std::unique_ptr<LevelActionGallery> action;

    void SetUp() override {
        LevelActionGallery::resetCountForTest();
        gallery = w.add<Gallery>("Gallery");
        // Fatal, because the tests go on to index six boards.
        ASSERT_EQ(gallery->drawingboardMesh_v.size(), 6u);
        LevelGallery::placeBoards(*gallery);
        jack = &w.human("Jack");
        jack->bodyMesh()->setPosition({0, 0, 0});
        // Built right after the count was cleared, so this action is the first gallery of the run.
        action = std::make_unique<LevelActionGallery>(&w.level());
    }
    void TearDown() override { LevelActionGallery::resetCountForTest(); }

    // Jack at (x, z), one tick; the index of the enlarged board, -1 none.
    int enlargedAt(double x, double z) {
        jack->bodyMesh()->setPosition({x, 0, z});
        action->onTimeTick();
        int enlarged = -1;
        for (std::size_t i = 0; i < 6; ++i) {
            const double s = gallery->drawingboardMesh_v[i]->scale().x;
            // A scale other than 1 marks a board as enlarged; it must then be 2.5, and a second
            // such board is a failure.
            if (s != 1.0) {
                EXPECT_EQ(enlarged, -1) << "two boards enlarged";
                EXPECT_DOUBLE_EQ(s, 2.5);
                enlarged = static_cast<int>(i);
            }
        }
        return enlarged;
    }
    bool bEntered() { return w.game().levelRequestToBeCurrent() != nullptr; }
};

TEST_F(GalleryFixture, BoardDistances) {
    struct Case {
        double x, z;
        int enlarged;
        const char* what;
    };
    const Case cases[] = {
        {0, 0, -1, "the room's centre"},
        {0, 960 - 150, -1, "exactly 150 from board 0"},
        {0, 960 - 149.9, 0, "just inside 150"},
        {0, 960 - 80, 0, "exactly 80 enlarges, does not enter"},
        {0, 0, -1, "away again: back to 1"},
        {192 - 100, 576, 1, "board 1"},
        {192 - 100, -576, 4, "board 4, board 1 back to 1"},
        {0, -960 + 100, 5, "board 5"},
    };
    // The rows share one gallery and run in order, so each also checks that the board enlarged
    // before it has gone back to 1.
    for (const Case& c : cases) EXPECT_EQ(enlargedAt(c.x, c.z), c.enlarged) << c.what;
    EXPECT_FALSE(bEntered());
    EXPECT_FALSE(w.store().files.count(w.store().story.value_or("") + "/score.dat"));
}

TEST_F(GalleryFixture, TiesGoToTheLowerBoard) {
    double best = 0;
    // z 384 lies 192 from board 1 at z 576 and 192 from board 2 at z 192. `best` receives the
    // squared distance.
    EXPECT_EQ(LevelActionGallery::nearestBoard(gallery->drawingboardMesh_v, {192, 0, 384}, best), 1);
    EXPECT_DOUBLE_EQ(best, 192.0 * 192.0);
    EXPECT_EQ(LevelActionGallery::nearestBoard(gallery->drawingboardMesh_v, {192, 500, 0}, best), 2);
}

TEST_F(GalleryFixture, CloserThan80EntersTheBoardsLevelWithTenPoints) {
    w.store().saveObject(wk::amf::Value(30), "score.dat");
    // Jack is 79.9 from board 2, whose level has index 3.
    EXPECT_EQ(enlargedAt(192 - 79.9, 192), -1);  // nothing enlarged on the entry tick
    ASSERT_TRUE(bEntered());
    EXPECT_EQ(w.game().levelRequestToBeCurrent()->currentIndex(), 3);
    EXPECT_EQ(w.info().loadScore(), 40);
    EXPECT_EQ(w.message(), "Score+10=40");
}

TEST_F(GalleryFixture, ARefusedEntryScoresNothing) {
    // A request for level 6 is already pending, so standing 10 from board 0 cannot replace it.
    ASSERT_TRUE(w.game().requestToBeCurrent(6));
    jack->bodyMesh()->setPosition({0, 0, 960 - 10});
    w.level().setLevelTimeForTest(20000);  // between two tutorial hints
    w.info().setRenderDialog("before");
    action->onTimeTick();
    EXPECT_EQ(w.game().levelRequestToBeCurrent()->currentIndex(), 6);
    EXPECT_EQ(w.info().loadScore(), 0);
    EXPECT_EQ(w.message(), "before");
}

TEST_F(GalleryFixture, OnlyTheFirstGalleryOfTheRunHasTheTutorialAndThePlot) {
    ASSERT_NE(action->levelSentence(), nullptr);
    EXPECT_EQ(action->levelSentence()->tutorialTime, 90000);
    w.level().setLevelTimeForTest(40);
    action->onTimeTick();
    EXPECT_EQ(w.message().substr(0, 9), "Click the");

    LevelActionGallery second(&w.level());
    EXPECT_EQ(LevelActionGallery::count(), 1);
    EXPECT_EQ(second.levelSentence(), nullptr);
    w.info().setRenderDialog("quiet");
    // 90040 + 201 × 40 is past the tutorial time of 90000, so a plot would have had its chance to
    // speak.
    w.level().setLevelTimeForTest(90040 + 201 * 40);
    second.onTimeTick();
    EXPECT_EQ(w.message(), "quiet");
    const auto refs = jack->getReferenceSentence_v().value_or(std::vector<std::string>{});
    // rfind with position 0 tests whether the sentence begins with the tag.
    for (const std::string& r : refs) EXPECT_EQ(r.rfind("[act]", 0), 0u) << r;
}

TEST_F(GalleryFixture, NothingHappensWhileTimeIsStopped) {
    w.level().requestLevelTimeStop();
    // The stop is a request that takes hold with the next stage step; without the step the level
    // would still be running.
    w.jacks.w.stage.step();
    ASSERT_TRUE(w.level().bLevelTimeStopped());
    EXPECT_EQ(enlargedAt(0, 960 - 10), -1);
    EXPECT_FALSE(bEntered());
}

}  // namespace
