/*
 * Passes keyword lines to a script player's handler and checks both its answer and the speeds,
 * accelerations and mode left in the movement controller.
 */
#include "obj/player/script/ScriptPlayerKeywordHandler.h"

#include "tests/obj/player/script/ScriptWorld.h"

#include <gtest/gtest.h>

namespace {

TEST(ScriptPlayerKeywordHandler, WordsSetTheMoversFieldsWithTheFirstKeywordOfTheTableWinning) {
    // Columns that a line does not touch show the defaults 2.5, 180, 10, 1800 and mode 0. A zero,
    // a word or an empty parameter keeps the default but still answers true, while -3 is accepted.
    // With two keywords the table order decides, not the text: "[step][fly]" ends in mode 1.
    struct Case {
        const char* words;
        bool answer;
        double move, rotate, moveAcc, rotateAcc;
        int mode;
    } cases[] = {
        {"[set move speed]4.5", true, 4.5, 180, 10, 1800, 0},
        {"[set move speed] -3", true, -3, 180, 10, 1800, 0},
        {"[set move speed]0", true, 2.5, 180, 10, 1800, 0},
        {"[set move speed]fast", true, 2.5, 180, 10, 1800, 0},
        {"[set move speed]", true, 2.5, 180, 10, 1800, 0},
        {"[set rotate speed]90", true, 2.5, 90, 10, 1800, 0},
        {"[set move acceleration]2", true, 2.5, 180, 2, 1800, 0},
        {"[set rotate acceleration]900", true, 2.5, 180, 10, 900, 0},
        {"[fly]", true, 2.5, 180, 10, 1800, 1},
        {"[step][fly]", true, 2.5, 180, 10, 1800, 1},
        // The move row comes first; its parameter is what follows the first "]".
        {"now [set rotate speed]9 [set move speed]5", true, 9, 180, 10, 1800, 0},
        {"[remove future control][fly]", true, 2.5, 180, 10, 1800, 0},
        {"[walk]", false, 2.5, 180, 10, 1800, 0},
        {"hello", false, 2.5, 180, 10, 1800, 0},
    };
    ScriptWorld w;
    for (const Case& c : cases) {
        ScriptPlayerTestCube& cube = w.cube("cube", {0, 0, 0});
        ScriptPlayerMovementController& m = *cube.playerMovementController();
        SCOPED_TRACE(c.words);
        EXPECT_EQ(cube.keywords().handleKeyword(c.words), c.answer);
        EXPECT_EQ(m.maxMoveVelocity(), c.move);
        // The speed must reach the movement plan as well as the controller's own field, so both
        // are checked.
        EXPECT_EQ(*m.plan().maxOffsetVelocity, c.move);
        EXPECT_EQ(m.maxRotateVelocity(), c.rotate);
        EXPECT_EQ(*m.plan().spinLimit[1], c.rotate);
        EXPECT_EQ(m.moveAcceleration(), c.moveAcc);
        EXPECT_EQ(m.rotateAcceleration(), c.rotateAcc);
        EXPECT_EQ(m.mode(), c.mode);
        // Removes the cube so that the next round can use the same name and start from the
        // defaults.
        w.level().gameObjectManager()->deathThenUnRegister(&cube);
    }
}

TEST(ScriptPlayerKeywordHandler, StepWalksAgainAfterFlying) {
    ScriptWorld w;
    ScriptPlayerTestCube& cube = w.cube("cube", {0, 0, 0});
    // Flying comes first because ground is the starting mode, so "[step]" alone would prove
    // nothing.
    EXPECT_TRUE(cube.keywords().handleKeyword("[fly]"));
    EXPECT_TRUE(cube.keywords().handleKeyword("[step]"));
    EXPECT_EQ(cube.playerMovementController()->mode(), ScriptPlayerMovementController::MODE_GROUND);
}

}  // namespace
