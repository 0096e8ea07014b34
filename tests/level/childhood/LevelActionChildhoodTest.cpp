/*
 * Drives the childhood level's action one tick at a time on a test level and checks the chain from
 * a caught fish to the reveal and on to the win. The fixture adds humans and props, hides what the
 * catch should reveal, and gives the action a mover for each fish. The tests then set positions,
 * holders or hotkeys by hand, tick, and read the result from the meshes, the acting list, the
 * action and the score.
 */
#include "tests/level/common/LevelWorld.h"

#include "gameobject/Fish.h"
#include "gameobject/Fishingtin.h"
#include "gameobject/PrizeCup.h"
#include "gameobject/Schoolbus.h"
#include "level/childhood/LevelActionChildhood.h"
#include "obj/player/script/human/IHumanPlayerInputHandler.h"
#include "platform/collision/CollisionShape.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Mover.h"

#include <gtest/gtest.h>

namespace {

using leveltest::LevelWorld;

// Far from the stream, where fish 0 swims at x -3230, so that fish reaches the tin only when
// underTin() puts it there.
const glm::dvec3 TIN{500, 100, 500};

// The world is declared before the action, so the action is destroyed first, while the level it
// was given still exists. The raw pointers stay null until SetUp() fills them.
struct ChildhoodFixture : ::testing::Test {
    LevelWorld w;
    std::unique_ptr<LevelActionChildhood> action;
    std::array<Fish*, 4> fish{};
    Fishingtin* tin = nullptr;
    PrizeCup* cup = nullptr;
    Schoolbus* bus = nullptr;
    HumanPlayer* andy = nullptr;
    HumanPlayer* mike = nullptr;
    HumanPlayer* jack = nullptr;

    void SetUp() override {
        andy = &w.human("Andy");
        mike = &w.human("Mike");
        jack = &w.human("Jack");
        tin = w.add<Fishingtin>("Fishingtin");
        bus = w.add<Schoolbus>("Schoolbus");
        for (std::size_t i = 0; i < 4; ++i) fish[i] = w.add<Fish>(LevelActionChildhood::FISH[i].name);
        cup = w.add<PrizeCup>("Cup");
        // A missing mesh ends SetUp here, before the lines below go through the pointer.
        ASSERT_NE(tin->fishingtinMesh(), nullptr);
        ASSERT_NE(fish[0]->fishMesh(), nullptr);
        tin->fishingtinMesh()->setPosition(TIN);
        action = std::make_unique<LevelActionChildhood>(&w.level());
        for (std::size_t i = 0; i < 4; ++i) {
            const auto& spec = LevelActionChildhood::FISH[i];
            fish[i]->fishMesh()->setRotation({0, -90, 0});
            fish[i]->fishMesh()->setPosition(spec.start);
            fish[i]->fishMesh()->setScale(glm::dvec3(spec.scale));
            action->setFishMover(i, fish[i]->fishMesh(), spec.speed);
        }
        // Hidden by hand, so that a later visible() can only come from the reveal.
        cup->prizecupMesh()->setVisible(false);
        bus->schoolbusMesh()->setVisible(false);
        jack->bodyMesh()->setVisible(false);
    }
    // Fish i with its capsule through the tin's sphere (the tin hangs 50 below its origin).
    void underTin(std::size_t i) {
        // The drop grows with the fish's scale: at scale 1 it is 50 + 8 = 58, which puts the fish
        // at y 42 under a tin at y 100.
        const double s = LevelActionChildhood::FISH[i].scale;
        fish[i]->fishMesh()->setPosition(TIN + glm::dvec3(0, -50 - 8 * s, 0));
    }
    void tick(int n = 1) { w.tick(*action, n); }
    bool acting(std::size_t i) { return w.level().gameObjectManager()->isActing(fish[i]); }
};

TEST_F(ChildhoodFixture, FishSwimDownTheStreamAndStartAgainBelowZero) {
    tick();
    const glm::dvec3 p = fish[0]->fishMesh()->position();
    // One tick takes 2.2 off z, from 4000 to 3997.8, and leaves x alone.
    EXPECT_NEAR(p.z, 4000 - 4 * 0.55, 1e-9);
    EXPECT_NEAR(p.x, -3230, 1e-9);
    EXPECT_NEAR(fish[3]->fishMesh()->position().z, 4000 - 4 * 0.8, 1e-9);

    // With no start velocity fish 1 stands still through the tick, so it tests the boundary
    // itself: z 0 stays, and only a z below 0 sends a fish back to its start.
    action->fishMover(1)->plan().startOffsetVelocity = 0;
    action->fishMover(1)->plan().restart();
    fish[1]->fishMesh()->setPosition({-3245, 20, 0});
    fish[0]->fishMesh()->setPosition({-3230, 20, 1});
    tick();
    EXPECT_EQ(fish[1]->fishMesh()->position().z, 0.0);  // exactly 0: not reset
    EXPECT_EQ(fish[0]->fishMesh()->position(), LevelActionChildhood::FISH[0].start);  // 1 - 2.2 < 0
}

TEST_F(ChildhoodFixture, TwoFishCaughtInOneTickEachAtItsSpotAndTheRevealOnThatTick) {
    tick();
    EXPECT_FALSE(cup->prizecupMesh()->visible());
    // Both fish are placed before a single tick, so an action that stopped at its first catch
    // would leave fish 2 acting.
    underTin(0);
    underTin(2);
    tick();
    for (std::size_t i : {0u, 2u}) {
        EXPECT_FALSE(acting(i)) << i;
        EXPECT_EQ(fish[i]->fishMesh()->parent(), tin->fishingtinMesh()) << i;
        EXPECT_EQ(fish[i]->fishMesh()->position(), LevelActionChildhood::FISH[i].inTin) << i;
    }
    EXPECT_TRUE(acting(1));
    EXPECT_TRUE(acting(3));
    EXPECT_TRUE(cup->prizecupMesh()->visible());
    EXPECT_TRUE(bus->schoolbusMesh()->visible());
    EXPECT_TRUE(jack->bodyMesh()->visible());

    // A caught fish is not moved again.
    tick(5);
    EXPECT_EQ(fish[0]->fishMesh()->position(), LevelActionChildhood::FISH[0].inTin);
}

TEST_F(ChildhoodFixture, ATouchWithoutACatchRevealsNothing) {
    // The fish touching the tin but already off the acting list is not taken.
    underTin(1);
    w.level().gameObjectManager()->unRegisterActing(fish[1]);
    tick();
    EXPECT_NE(fish[1]->fishMesh()->parent(), tin->fishingtinMesh());
    EXPECT_FALSE(cup->prizecupMesh()->visible());
}

TEST_F(ChildhoodFixture, OnlyAndyHoldingTheCupWins) {
    underTin(0);
    tick();
    // Mike holds the cup through three ticks after a real catch, so neither the reveal nor just
    // any holder is enough to win.
    mike->bodyMesh()->attach(*cup->prizecupMesh(), false, 11);
    tick(3);
    EXPECT_FALSE(action->bWon());
    andy->bodyMesh()->attach(*cup->prizecupMesh(), false, 11);
    tick();
    EXPECT_TRUE(action->bWon());
    EXPECT_EQ(w.info().loadScore(), 10);
}

TEST_F(ChildhoodFixture, AndysHotkeyWordsAreSetOnEveryTickThatIsNotStopped) {
    IHumanPlayerInputHandler* in = andy->humanPlayerInputHandler();
    tick();
    EXPECT_EQ(in->hotkey_c(), "[act]GangnamStyle_SampleAction1");
    EXPECT_EQ(in->hotkey_n(), "[act]Clapping_SampleAction2");
    // A foreign word is planted to show who writes: it survives the three stopped ticks and is
    // overwritten on the first running one.
    in->setHotkey_c("[sit]");
    w.level().requestLevelTimeStop();
    tick(3);
    EXPECT_EQ(in->hotkey_c(), "[sit]");
    w.level().requestLevelTimeIn();
    tick();
    EXPECT_EQ(in->hotkey_c(), "[act]GangnamStyle_SampleAction1");
    // Also after the win.
    andy->bodyMesh()->attach(*cup->prizecupMesh(), false, 11);
    tick();
    // No fish was caught in this test, so the win rests on who holds the cup and not on a catch.
    ASSERT_TRUE(action->bWon());
    in->setHotkey_n(std::nullopt);
    tick();
    EXPECT_EQ(in->hotkey_n(), "[act]Clapping_SampleAction2");
}

}  // namespace
