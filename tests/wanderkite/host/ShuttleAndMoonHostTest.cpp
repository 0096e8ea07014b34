// The space shuttle and moon city levels as the real game enters them from the gallery on the
// desktop host under the offscreen driver: their people and props show where they project.

#include "tests/wanderkite/host/LevelHost.h"

#include "gameobject/PrizeCup.h"

#include <gtest/gtest.h>

namespace {

using hostedgame::LevelHost;

TEST(ShuttleAndMoonOnTheHost, TheSpaceShuttleStartsWithBothAstronautsAndTheirFriends) {
    LevelHost h;
    ASSERT_TRUE(h.enter(4, "spaceshuttle"));
    for (const char* name : {"Andy3_OP", "Julia_OP", "Kate", "Lily"}) EXPECT_GT(h.humanShown(name), 10) << name;
}

TEST(ShuttleAndMoonOnTheHost, TheMoonCityStartsWithAndy3AndHisFourCups) {
    LevelHost h;
    ASSERT_TRUE(h.enter(5, "mooncity"));
    EXPECT_GT(h.humanShown("Andy3_OP"), 10);
    for (const char* name : {"PrizeCup1", "PrizeCup2", "PrizeCup3", "PrizeCup4"}) {
        auto* cup = h.find<PrizeCup>(name);
        ASSERT_NE(cup, nullptr) << name;
        EXPECT_GT(h.shownBy(cup->prizecupMesh(), 4), 6) << name;
    }
}

}  // namespace
