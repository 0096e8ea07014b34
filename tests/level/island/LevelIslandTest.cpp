/*
 * Checks the island's goal, its placed scene and its spoken lines. In the goal tests a Shore puts
 * the moai, the apple and the hidden book on a bare test level and advances the level time by
 * hand. Bringing the apple near the moai hides it and starts the book rising, and the end of that
 * rise sets levelOverTime. The stop test shows that both steps wait while level time is stopped.
 * The scene test enters the real level and compares positions, parents and lights.
 */
#include "tests/level/LevelGoalWorld.h"

#include "gameobject/Apple.h"
#include "gameobject/Branch.h"
#include "gameobject/Grave.h"
#include "gameobject/Moai.h"
#include "gameobject/Rock.h"
#include "gameobject/StoneBook.h"
#include "gameobject/Tree.h"
#include "level/common/LevelScene.h"
#include "level/island/LevelActionIsland.h"
#include "level/island/LevelIsland.h"
#include "level/island/LevelSentenceIsland_en.h"
#include "obj/environment/GameSceneLight.h"
#include "platform/scene/Light.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

using leveltest::LevelGoalWorld;

namespace {

// Used twice: Shore puts its moai here, and the scene test expects the real level to have placed
// its own at the same point.
const glm::dvec3 kMoaiAt(1000, 156, -4900);

// The moai, the apple and the book on a test level, driven by the island's action.
struct Shore {
    LevelGoalWorld w;
    Moai* moai = nullptr;
    Apple* apple = nullptr;
    StoneBook* book = nullptr;
    std::unique_ptr<LevelActionIsland> action;
    // The fixture's own clock, moved on by tick() alone; tests compare levelOverTime with it.
    int levelTime = 0;

    Shore() {
        w.prepareTestLevel();
        moai = w.add<Moai>("Moai");
        apple = w.add<Apple>("Apple");
        book = w.add<StoneBook>("StoneBook");
        moai->moaiMesh()->setPosition(kMoaiAt);
        // Hidden like the book in the real level, so that its appearance shows the touch.
        book->stonebookMesh()->setVisible(false);
        action = std::make_unique<LevelActionIsland>(&w.level());
    }
    // The next tick of running level time.
    void tick() {
        // Time moves before the action runs, so after the first call both the action and the test
        // see 40.
        levelTime += 40;
        w.level().setLevelTimeForTest(levelTime);
        action->onTimeTick();
    }
    // The book is rising for as long as the object manager lists it as acting.
    bool rising() { return w.level().gameObjectManager()->isActing(book); }
};

}  // namespace

TEST(LevelIslandGoal, TheAppleRaisesTheBookOnlyStrictlyNearerThan256) {
    struct Case {
        glm::dvec3 offset;
        bool rises;
    } cases[] = {
        {{256, 0, 0}, false},
        {{0, 0, -256}, false},
        {{255.999, 0, 0}, true},
        {{0, 180, 180}, true},  // 254.6 away
        {{0, 0, 0}, true},
    };
    // A fresh Shore for each case, since a touch hides the apple and cannot be taken back. The
    // limit itself does not count: 256 fails and 255.999 passes. The diagonal case gives 180² +
    // 180² = 64800, just under 256² = 65536.
    for (const Case& c : cases) {
        SCOPED_TRACE(glm::length(c.offset));
        Shore s;
        ASSERT_EQ(s.w.failures, "");
        s.apple->appleMesh()->setPosition(kMoaiAt + c.offset);
        s.tick();
        EXPECT_EQ(s.apple->appleMesh()->visible(), !c.rises);
        EXPECT_EQ(s.book->stonebookMesh()->visible(), c.rises);
        EXPECT_EQ(s.rising(), c.rises);
        // The touch alone does not win; levelOverTime keeps INT_MAX until the rise is over.
        EXPECT_EQ(s.action->levelOverTime, INT_MAX);
    }
}

TEST(LevelIslandGoal, TheWinComesWhenTheRiseEndsEvenWithTheAppleCarriedAway) {
    Shore s;
    s.apple->appleMesh()->setPosition(kMoaiAt + glm::dvec3(100, 0, 0));
    const double bookY = s.book->stonebookMesh()->position().y;
    s.tick();
    const int touchedAt = s.levelTime;
    ASSERT_TRUE(s.rising());
    // The apple is gone from the moai after one tick, so the rise must carry on without it. The
    // loop below gives up 20000 after the touch, so a book that never arrives fails the test
    // instead of hanging it.
    s.apple->appleMesh()->setPosition({0, 0, 0});
    while (s.action->levelOverTime == INT_MAX && s.levelTime < touchedAt + 20000) s.tick();
    // The book rises on the 250 ticks after the touch and reports on the next.
    EXPECT_EQ(s.action->levelOverTime, touchedAt + 10040);
    EXPECT_TRUE(s.book->bShowing);
    EXPECT_FALSE(s.rising());
    // A height of 250 over 250 ticks of 40 makes 10000 of level time; the reporting tick adds the
    // last 40 of the 10040.
    EXPECT_NEAR(s.book->stonebookMesh()->position().y - bookY, 250, 1e-6);
    EXPECT_FALSE(s.apple->appleMesh()->visible());
    s.tick();
    EXPECT_EQ(s.action->levelOverTime, touchedAt + 10040) << "the win is set once";
}

TEST(LevelIslandGoal, NothingRisesWhileTimeIsStopped) {
    Shore s;
    s.w.level().requestLevelTimeStop();
    // The stop is a request that takes hold with the next frame, and the same goes for the restart
    // below.
    s.w.frames(1);
    ASSERT_TRUE(s.w.level().bLevelTimeStopped());
    s.apple->appleMesh()->setPosition(kMoaiAt);
    // Calls the action directly, since tick() would move the level time on.
    for (int i = 0; i < 5; ++i) s.action->onTimeTick();
    EXPECT_TRUE(s.apple->appleMesh()->visible());
    EXPECT_FALSE(s.rising());

    // Started, then stopped: the book waits where it is.
    s.w.level().requestLevelTimeIn();
    s.w.frames(1);
    ASSERT_FALSE(s.w.level().bLevelTimeStopped());
    // The first tick registers the touch and the second is the first that lifts the book, so the
    // stop catches it in mid-rise.
    s.tick();
    s.tick();
    ASSERT_TRUE(s.rising());
    const double y = s.book->stonebookMesh()->position().y;
    s.w.level().requestLevelTimeStop();
    s.w.frames(1);
    // 300 ticks are more than the 250 of a whole rise, so a book that ignored the stop would
    // arrive and win.
    for (int i = 0; i < 300; ++i) s.action->onTimeTick();
    EXPECT_EQ(s.book->stonebookMesh()->position().y, y);
    EXPECT_FALSE(s.book->bShowing);
    EXPECT_EQ(s.action->levelOverTime, INT_MAX);
}

TEST(LevelIslandScene, PlacesTheIslandWithTheAppleOnTheBranch) {
    LevelGoalWorld w;
    LevelIsland& level = w.enter<LevelIsland>(6, "island");
    EXPECT_EQ(w.failures, "");
    GameObjectManager* objects = level.gameObjectManager();
    auto find = [&](const char* name) { return objects->findByName(name); };
    for (const char* name : {"GOCommonElement", "picturecommonelement", "HumanPlayerCommonElement", "gamescenelight", "Sky",
                             "gameterrain", "spiritplayer", "Sea", "Rock1", "Rock2", "Tree", "Branch", "Apple", "Moai",
                             "StoneBook", "Grave"})
        EXPECT_NE(find(name), nullptr) << name;

    auto* rock1 = dynamic_cast<Rock*>(find("Rock1"));
    auto* rock2 = dynamic_cast<Rock*>(find("Rock2"));
    // Fatal, because index 11 is read next.
    ASSERT_EQ(rock1->rock_v.size(), 12u);
    EXPECT_EQ(rock1->rock_v[11]->position(), glm::dvec3(14000, -700, 6000));
    EXPECT_EQ(rock1->rock_v[11]->rotation(), glm::dvec3(60, -15, -50));
    EXPECT_EQ(rock2->rock_v[10]->position(), glm::dvec3(1900, 64, 2100));
    // The rocks hang in the level's own scene, as does the tree's tree7Mesh below.
    for (wk::Mesh* m : rock2->rock_v) EXPECT_EQ(m->scene(), &level.scene());
    auto* tree = dynamic_cast<Tree*>(find("Tree"));
    EXPECT_EQ(tree->tree7Mesh->position(), glm::dvec3(5000, 260, 7000));
    EXPECT_EQ(tree->tree7Mesh->scene(), &level.scene());

    wk::Mesh* branch = dynamic_cast<Branch*>(find("Branch"))->branchMesh();
    wk::Mesh* apple = dynamic_cast<Apple*>(find("Apple"))->appleMesh();
    EXPECT_EQ(apple->parent(), branch);
    // Relative to the branch, which is the apple's parent, and not a point in the scene.
    EXPECT_EQ(apple->position(), glm::dvec3(4, 407, 0));
    EXPECT_TRUE(apple->visible());
    wk::Mesh* book = dynamic_cast<StoneBook*>(find("StoneBook"))->stonebookMesh();
    EXPECT_FALSE(book->visible());
    EXPECT_EQ(book->position(), glm::dvec3(1000, -100, -5200));
    EXPECT_NE(LevelScene::findHuman(&level, "Andy4"), nullptr);
    EXPECT_EQ(dynamic_cast<Moai*>(find("Moai"))->moaiMesh()->position(), kMoaiAt);
    EXPECT_EQ(dynamic_cast<Grave*>(find("Grave"))->graveMesh()->position(), glm::dvec3(1000, 100, -4000));

    auto* light = dynamic_cast<GameSceneLight*>(find("gamescenelight"));
    EXPECT_EQ(light->light0()->ambient, 1);
    EXPECT_EQ(light->light1()->diffuse, 0.15);
    EXPECT_EQ(light->light2()->ambient, 0.5);
    // The apple hangs far from the moai: nothing rises by itself.
    w.frames(5);
    EXPECT_FALSE(book->visible());
}

TEST(LevelIslandSentences, TwoUniqueLinesBothAndy4s) {
    const auto& lines = LevelSentenceIsland_en::lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0], lines[1]);
    for (const std::string& line : lines) EXPECT_EQ(line.find_first_of("[{"), std::string::npos) << line;
    EXPECT_EQ(LevelSentenceIsland_en::speakers(), std::vector<std::string>{"Andy4"});
    // Both lines belong to the one speaker, so the nodes are 0 and 1.
    EXPECT_EQ(LevelSentenceIsland_en::nodesOf("Andy4"), (std::vector<int>{0, 1}));
    EXPECT_TRUE(LevelSentenceIsland_en::nodesOf("Jack").empty());
}
