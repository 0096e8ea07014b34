/*
 * Plays out the school rules in a small world built by hand: a pencil marks an answer on an exam
 * paper, a stamp grades it, and a student who carries a passed paper through the door is replaced
 * by the robed character. When Andy2 graduates, the cup and two more characters appear, and
 * holding the cup wins. The fixture registers the objects under set names and builds the action
 * last; tests then place meshes and run ticks. The paper carries answers and result between these
 * steps, so it can be handed from one student to the next.
 */
#include "tests/level/common/LevelWorld.h"

#include "level/common/LevelScene.h"

#include "gameobject/ExamPaper.h"
#include "gameobject/Pencil.h"
#include "gameobject/PrizeCup.h"
#include "gameobject/School.h"
#include "gameobject/Stamp.h"
#include "level/school/LevelActionSchool.h"
#include "obj/player/spirit/SpiritPlayer.h"
#include "platform/scene/Mesh.h"

#include <gtest/gtest.h>

namespace {

using leveltest::LevelWorld;

// Papers lie flat and unturned at these points; their lines run along x at fixed z.
const glm::dvec3 PAPER1{100, 50, 100};
// 200 away from paper 1 along x, so marking one leaves the other alone until a test moves it.
const glm::dvec3 PAPER2{300, 50, 100};
constexpr double NAME_Z = 14.0;
// The z of option line k on the sheet.
double lineZ(int k) { return 13.0 - 1.5 * ((k - 1) / 4 + 1) - (k - 1); }

struct SchoolFixture : ::testing::Test {
    // Declared before the action so that it is destroyed after it; the action is built on this
    // world's level.
    LevelWorld w;
    std::unique_ptr<LevelActionSchool> action;
    School* school = nullptr;
    Stamp* stamp = nullptr;
    Pencil* pencil = nullptr;
    ExamPaper* paper1 = nullptr;
    ExamPaper* paper2 = nullptr;
    PrizeCup* cup = nullptr;

    void SetUp() override {
        for (const char* name : {"Andy2", "Amanda", "Andy_Robe", "Amanda_Robe", "Ken", "Kate"}) w.human(name);
        // These four start hidden because graduation is what shows them.
        for (const char* name : {"Andy_Robe", "Amanda_Robe", "Ken", "Kate"}) human(name)->bodyMesh()->setVisible(false);
        school = w.add<School>("School");
        stamp = w.add<Stamp>("Stamp");
        pencil = w.add<Pencil>("Pencil1");
        paper1 = w.add<ExamPaper>("ExamPaper1");
        paper2 = w.add<ExamPaper>("ExamPaper2");
        cup = w.add<PrizeCup>("Cup");
        // A fatal failure in SetUp() keeps the test body from running, so the door can be used
        // there without another check.
        ASSERT_NE(school->door1Collision, nullptr);
        cup->prizecupMesh()->setVisible(false);
        paper1->paperMesh()->setPosition(PAPER1);
        paper2->paperMesh()->setPosition(PAPER2);
        park();
        action = std::make_unique<LevelActionSchool>(&w.level());
    }
    // Gives null once a student has been removed, which is how the tests recognise a graduation.
    HumanPlayer* human(const std::string& name) { return LevelScene::findHuman(&w.level(), name); }
    // Pencil and stamp far from everything.
    void park() {
        pencil->pencilMesh()->setPosition({-3000, 0, -3000});
        stamp->stampMesh()->setPosition({-3000, 0, 3000});
    }
    // The pencil's tip crossing the paper's plane at sheet depth z.
    void pencilAt(const glm::dvec3& paper, double z) { pencil->pencilMesh()->setPosition(paper + glm::dvec3(0, -2, z)); }
    // The stamp lies at the paper's own height, while the pencil is set 2 lower so that its tip
    // crosses the sheet.
    void stampAt(const glm::dvec3& paper, double z) { stamp->stampMesh()->setPosition(paper + glm::dvec3(0, 0, z)); }
    // The student standing in door 1.
    void throughDoor(HumanPlayer* student) {
        // A point 50 back along the door's own z axis, carried into the scene. Its height is
        // dropped and the student stands at 0.
        const glm::dvec3 door = school->door1()->sceneTransform() * glm::dvec4(0, 0, -50, 1);
        student->bodyMesh()->setPosition({door.x, 0, door.z});
    }
    // The paper becomes a child of the body, so it goes along when the student is moved to the
    // door.
    void hold(HumanPlayer* student, ExamPaper* paper) { student->bodyMesh()->attach(*paper->paperMesh(), false, 11); }
    void tick(int n = 1) { w.tick(*action, n); }
};

TEST_F(SchoolFixture, PencilAndStampCases) {
    struct Case {
        const char* what;
        std::vector<int> answered;  // lines answered before
        double pencilZ;             // NaN: no pencil
        double stampZ;              // NaN: no stamp
        std::vector<int> answers;
        // -1 is ungraded, 0 passed and 1 failed.
        int result;
    };
    const double none = std::nan("");
    const std::vector<int> blank{-1, -1, -1, -1, -1};
    const Case cases[] = {
        {"the name line alone marks nothing", {}, NAME_Z, none, blank, -1},
        {"between lines 1 and 2: the first in query order", {}, (lineZ(1) + lineZ(2)) / 2, none, {0, -1, -1, -1, -1}, -1},
        {"line 20 answers question 5 with option 4", {}, lineZ(20), none, {-1, -1, -1, -1, 3}, -1},
        {"a pencil changes an answer", {20}, lineZ(17), none, {-1, -1, -1, -1, 0}, -1},
        {"the stamp on the name line passes answer 5 = option 4", {20}, none, NAME_Z, {-1, -1, -1, -1, 3}, 0},
        {"whatever the other answers", {2, 7, 20}, none, NAME_Z, {1, 2, -1, -1, 3}, 0},
        {"another fifth answer fails", {19}, none, NAME_Z, {-1, -1, -1, -1, 2}, 1},
        {"an unanswered fifth question fails", {1}, none, NAME_Z, {0, -1, -1, -1, -1}, 1},
        {"the stamp on an option line first grades nothing", {20}, none, lineZ(4), {-1, -1, -1, -1, 3}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row needs an unmarked paper under the same name. The old one is retired and the
        // stage stepped before the new one is registered, and the pointer is taken before the move
        // empties the unique_ptr.
        auto fresh = std::make_unique<ExamPaper>("ExamPaper1", &w.level());
        w.level().gameObjectManager()->deathThenUnRegister(paper1);
        w.jacks.w.stage.step();
        paper1 = fresh.get();
        w.level().gameObjectManager()->registerThenBirth(std::move(fresh));
        paper1->paperMesh()->setPosition(PAPER1);
        for (int k : c.answered) paper1->answerPaper(k);
        // Clears away the tools of the row before, which would otherwise still touch the new
        // paper.
        park();
        if (!std::isnan(c.pencilZ)) pencilAt(PAPER1, c.pencilZ);
        if (!std::isnan(c.stampZ)) stampAt(PAPER1, c.stampZ);
        tick();
        EXPECT_EQ(paper1->getPaperAnswer_v(), c.answers);
        EXPECT_EQ(paper1->paperResult(), c.result);
    }
    EXPECT_EQ(paper2->getPaperAnswer_v(), blank);
}

TEST_F(SchoolFixture, APencilTouchingTwoPapersMarksOnlyOne) {
    paper2->paperMesh()->setPosition(PAPER1 + glm::dvec3(0, 0, lineZ(1) - lineZ(3)));
    pencilAt(PAPER1, lineZ(1));  // paper 1's line 1 and paper 2's line 3
    tick();
    const int marked = (paper1->getPaperAnswer_v()[0] != -1) + (paper2->getPaperAnswer_v()[0] != -1);
    EXPECT_EQ(marked, 1);
}

TEST_F(SchoolFixture, DoorCases) {
    struct Case {
        const char* what;
        int result;  // of the held paper; -2 no paper
        bool bGraduates;
    };
    // The rows build on each other: the paper taken in the second is still held in the third,
    // where it is only given a failing result.
    const Case cases[] = {
        {"no paper", -2, false},
        {"an ungraded paper", -1, false},
        {"a failed paper", 1, false},
    };
    HumanPlayer* amanda = human("Amanda");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.result == -1) hold(amanda, paper1);
        if (c.result == 1) paper1->resultPaper(1);
        throughDoor(amanda);
        tick();
        EXPECT_EQ(human("Amanda") != nullptr, !c.bGraduates);
        EXPECT_FALSE(human("Amanda_Robe")->bodyMesh()->visible());
    }
}

TEST_F(SchoolFixture, APassedPaperGraduatesAnyStudentAndIsReusedOnlyAndyRevealsTheCup) {
    HumanPlayer* amanda = human("Amanda");
    paper1->answerPaper(20);
    paper1->resultPaper(0);
    hold(amanda, paper1);
    throughDoor(amanda);
    tick();
    EXPECT_EQ(human("Amanda"), nullptr);
    EXPECT_TRUE(human("Amanda_Robe")->bodyMesh()->visible());
    EXPECT_FALSE(cup->prizecupMesh()->visible());
    EXPECT_FALSE(human("Ken")->bodyMesh()->visible());
    // The paper stays in the level, where Amanda left it.
    ASSERT_NE(paper1->paperMesh()->parent(), nullptr);

    HumanPlayer* andy = human("Andy2");
    // Andy2 is made the controlled character so the test can show that control is dropped when he
    // is removed.
    w.level().gameObjectManager()->getSpiritPlayer()->setRef_ControlFGOName("Andy2");
    // The same paper, still graded as passed, moves to Andy2 without a new stamp.
    hold(andy, paper1);
    throughDoor(andy);
    tick();
    EXPECT_EQ(human("Andy2"), nullptr);
    EXPECT_EQ(w.level().gameObjectManager()->getSpiritPlayer()->controlTarget(), nullptr);
    EXPECT_TRUE(human("Andy_Robe")->bodyMesh()->visible());
    EXPECT_TRUE(cup->prizecupMesh()->visible());
    EXPECT_TRUE(human("Ken")->bodyMesh()->visible());
    EXPECT_TRUE(human("Kate")->bodyMesh()->visible());
    EXPECT_FALSE(action->bWon());

    human("Andy_Robe")->bodyMesh()->attach(*cup->prizecupMesh(), false, 11);
    tick();
    EXPECT_TRUE(action->bWon());
    EXPECT_EQ(w.info().loadScore(), 10);
}

TEST_F(SchoolFixture, AHiddenStudentDoesNotGraduate) {
    HumanPlayer* amanda = human("Amanda");
    paper1->resultPaper(0);
    hold(amanda, paper1);
    throughDoor(amanda);
    // Everything else for graduating is in place, so visibility alone decides here.
    amanda->bodyMesh()->setVisible(false);
    tick();
    EXPECT_NE(human("Amanda"), nullptr);
}

}  // namespace
