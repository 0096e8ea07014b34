/*
 * These tests start a game, place recording objects in its current level and compare the order of
 * logged calls, the level clock and the level flags after a set number of renders. A block, pause
 * or time stop is first only a request, and a later render turns it into a flag, so the tests make
 * a request, run frames and then look. Many expectations are relative to a clock value read
 * beforehand, as starting up has already rendered once. The log is shared by the spirit player,
 * the objects and the goal logic, so tests clear it just before the frame they measure.
 */
#include "tests/game/GameTestSupport.h"

#include "platform/core/PlatformError.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct LevelFixture : ::testing::Test {
    RunningGame g;
    void SetUp() override { g.startUp(); }
    GameLevel& level() { return g.level(); }
    // The manager takes ownership, so the raw pointer is taken before the move and serves only
    // while the manager keeps the object. Registering as acting is a separate step: it puts the
    // object into the walk that ticks it.
    RecordingObject* addActor(const std::string& name) {
        auto o = std::make_unique<RecordingObject>(name, &level(), &g.log);
        RecordingObject* raw = o.get();
        level().gameObjectManager()->registerThenBirth(std::move(o));
        level().gameObjectManager()->registerActing(raw);
        return raw;
    }
};

TEST_F(LevelFixture, ClockAdvancesFortyPerRenderAndRenderCountStartsAtZero) {
    // startUp has already rendered the level once, so three more frames bring the count to 4 and
    // the clock forward by 3 * 40 = 120.
    EXPECT_EQ(level().renderCount(), 1);
    const int t = level().levelTime();
    g.frames(3);
    EXPECT_EQ(level().levelTime(), t + 120);
    EXPECT_EQ(level().renderCount(), 4);
}

TEST_F(LevelFixture, RequestsPairedBeforeOneRenderCancelOut) {
    level().requestLevelBlock();
    level().requestLevelUnblock();
    level().requestLevelPause();
    level().requestLevelResume();
    const int t = level().levelTime();
    g.frames(1);
    EXPECT_FALSE(level().bLevelBlocked());
    EXPECT_FALSE(level().bLevelPaused());
    EXPECT_EQ(level().levelTime(), t + 40);
}

TEST_F(LevelFixture, BlockRequestedDuringARenderTakesEffectFromTheNext) {
    RecordingObject* o = addActor("o");
    // The request comes from inside the tick, when this render has already begun. Clearing the
    // hook keeps it to a single request.
    o->onTick = [this, o] {
        level().requestLevelBlock();
        o->onTick = nullptr;
    };
    const int t = level().levelTime();
    g.frames(1);
    EXPECT_EQ(level().levelTime(), t + 40);
    EXPECT_TRUE(!level().bLevelBlocked());
    // The first of these two renders takes up the block, and neither moves the clock, which stays
    // at t + 40.
    g.frames(2);
    EXPECT_TRUE(level().bLevelBlocked());
    EXPECT_EQ(level().levelTime(), t + 40);
}

TEST_F(LevelFixture, TimeStopRunsTheClockOnAndTimeInSetsItBack) {
    while (level().levelTime() < 2000) g.frames(1);
    // The clock moves in steps of 40, so the loop must land exactly on 2000; the sums below rest
    // on that value.
    ASSERT_EQ(level().levelTime(), 2000);
    level().requestLevelTimeStop();
    g.frames(1);
    EXPECT_TRUE(level().bLevelTimeStopped());
    g.frames(24);
    EXPECT_EQ(level().levelTime(), 3000);  // 25 renders counting the stopping one
    level().requestLevelTimeIn();
    g.frames(1);
    EXPECT_FALSE(level().bLevelTimeStopped());
    // The time-in puts the clock back to 2000, where the stop was taken up, and the same render
    // then adds its 40.
    EXPECT_EQ(level().levelTime(), 2040);
    // A second time-in after the same stop sets the clock back again.
    level().requestLevelTimeIn();
    g.frames(1);
    EXPECT_EQ(level().levelTime(), 2040);
}

TEST_F(LevelFixture, TimeInWithoutAnEarlierStopLeavesTheClock) {
    const int t = level().levelTime();
    // With no stop before it there is no saved time to return to, so the render just adds its
    // usual 40.
    level().requestLevelTimeIn();
    g.frames(1);
    EXPECT_EQ(level().levelTime(), t + 40);
}

TEST_F(LevelFixture, StopAndTimeInBeforeTheSameRenderDoNotSetTheClockBack) {
    const int t = level().levelTime();
    level().requestLevelTimeStop();
    level().requestLevelTimeIn();
    g.frames(1);
    EXPECT_FALSE(level().bLevelTimeStopped());
    EXPECT_EQ(level().levelTime(), t + 40);
}

TEST_F(LevelFixture, ClickCollisionIsNoneWithoutAClick) {
    wk::PickResult hit;
    EXPECT_FALSE(level().getViewClickCollision(hit));
    // NaN compares unequal even to itself, so a plain equality check could not test for the
    // missing click.
    EXPECT_TRUE(std::isnan(level().getViewClickX()));
}

TEST_F(LevelFixture, CreateGameActionOfTheBaseFailsWithItsName) {
    // A level that supplies no createGameAction of its own, so constructLevel reaches the base
    // one, which throws. build makes that step callable from the test.
    struct Bare : GameLevel {
        Bare(MainGame* game) : GameLevel("bare", game, 0) {}
        void build() { constructLevel(); }
    };
    Bare bare(&g.game);
    try {
        bare.build();
        FAIL();
    } catch (const wk::PlatformError& e) {
        EXPECT_STREQ(e.what(), "GameLevel.createGameAction");
    }
}

// The tick under each combination of flags: what the spirit player, the objects and the goal
// logic see in one render.
struct TickCase {
    const char* name;
    bool building, blocked, paused, timeStopped, controlled;
    std::vector<std::string> expected;
};

// googletest finds this by argument lookup and prints the case name in place of the raw bytes of
// the struct.
void PrintTo(const TickCase& c, std::ostream* os) { *os << c.name; }

class TickTable : public LevelFixture, public ::testing::WithParamInterface<TickCase> {};

TEST_P(TickTable, DispatchesByTheLevelFlags) {
    const TickCase& c = GetParam();
    addActor("a");
    addActor("b");
    auto* spirit = static_cast<SpiritPlayer*>(level().gameObjectManager()->findByName("spiritplayer"));
    // Names b as the controlled object; under a time stop it is the one actor that still ticks.
    if (c.controlled) spirit->setRef_ControlFGOName("b");
    if (c.blocked) level().requestLevelBlock();
    if (c.paused) level().requestLevelPause();
    if (c.timeStopped) level().requestLevelTimeStop();
    level().gameObjectManager()->setBuilding(c.building);
    // Setting up may log calls too, so the log is emptied right before the one render under test.
    g.log.clear();
    g.frames(1);
    EXPECT_EQ(g.log.calls, c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Flags, TickTable,
    ::testing::Values(
        TickCase{"normal", false, false, false, false, false, {"spirit.start", "a.tick", "b.tick", "goal", "spirit.end"}},
        TickCase{"building", true, true, true, false, false, {}},
        TickCase{"blocked and paused", false, true, true, false, false, {"spirit.camera"}},
        TickCase{"paused", false, false, true, false, false, {"spirit.start", "spirit.end"}},
        TickCase{"stopped, no control", false, false, false, true, false, {"spirit.start", "spirit.end"}},
        TickCase{"stopped, control", false, false, false, true, true, {"spirit.start", "b.tick", "spirit.end"}}),
    [](const auto& info) {
        std::string n = info.param.name;
        // googletest accepts only letters, digits and underscores in a parameter name, so
        // "stopped, control" becomes "stopped__control".
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(LevelFixture, WalkTicksAppendedObjectsAndSkipsNoneWhenOneLeaves) {
    RecordingObject* a = addActor("a");
    addActor("b");
    addActor("c");
    a->onTick = [this, a] {
        // a leaves the list during its own tick and appends a newcomer
        level().gameObjectManager()->unRegisterActing(a);
        auto d = std::make_unique<RecordingObject>("d", &level(), &g.log);
        RecordingObject* raw = d.get();
        level().gameObjectManager()->registerObject(std::move(d));
        level().gameObjectManager()->registerActing(raw);
        a->onTick = nullptr;
    };
    g.log.clear();
    g.frames(1);
    EXPECT_EQ(g.log.calls, (std::vector<std::string>{"spirit.start", "a.tick", "b.tick", "c.tick", "d.tick", "goal",
                                                      "spirit.end"}));
}

TEST_F(LevelFixture, RegistryRefusesATakenNameAndDiesInReverseOrder) {
    addActor("a");
    addActor("b");
    // The name is taken, so the manager answers false, and the log below shows no death of a
    // second "a".
    EXPECT_FALSE(level().gameObjectManager()->registerObject(std::make_unique<RecordingObject>("a", &level(), &g.log)));
    g.log.clear();
    level().ceaseToBeCurrent();
    EXPECT_EQ(g.log.calls, (std::vector<std::string>{"b.death", "a.death"}));
}

}  // namespace
