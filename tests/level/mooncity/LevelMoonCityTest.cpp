/*
 * Enters the moon city level through one fixture and checks its start layout, the helmet that
 * takes Andy3_OP to the moon and back, the ball that opens observatories, and the winning goal. A
 * scene test asserts ready(), puts meshes in place or fires a button event, runs a tick or a
 * frame, then reads parents, positions, visibility and flags. The fixture's helpers work in scene
 * coordinates and convert where a node wants local ones. Poses change during a tick, so distances
 * to a joint have to be measured after it. The sentence test reads static tables and needs no
 * level.
 */
#include "tests/level/LevelGoalWorld.h"

#include "game/GameEvent.h"
#include "gameobject/Helmet.h"
#include "gameobject/MoonTruck.h"
#include "gameobject/Observatory.h"
#include "gameobject/PrizeCup.h"
#include "level/common/LevelScene.h"
#include "level/mooncity/LevelActionMoonCity.h"
#include "level/mooncity/LevelMoonCity.h"
#include "level/mooncity/LevelSentenceMooncity_en.h"
#include "obj/environment/GameSceneLight.h"
#include "obj/environment/GameTerrain.h"
#include "obj/player/script/human/HumanBodyMesh.h"
#include "obj/player/script/human/animators/HumanPlayerSkeletonAnimator.h"
#include "obj/world/button/GameButton.h"
#include "path/GamePathManager.h"
#include "platform/collision/CollisionShape.h"
#include "platform/scene/Light.h"
#include "platform/scene/MaterialSetting.h"
#include "platform/scene/TerrainMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using leveltest::LevelGoalWorld;

namespace {

constexpr double kTolerance = 1e-6;
// Joint index for a prop held in the hand. The helmet test reads it back through parentJoint() to
// tell a held helmet from a worn one.
constexpr int kRightHand = 11;

// The inverse of the parent's frame turns the scene point into the local point that setPosition()
// takes; the 1.0 makes the parent's translation count. The node must already hang on its final
// parent, because the result is valid for that frame only and goes stale once the parent moves.
void moveToScene(wk::SceneNode& node, const glm::dvec3& at) {
    node.setPosition(glm::dvec3(glm::inverse(node.parentFrame()) * glm::dvec4(at, 1.0)));
}

// The real moon city, entered whole.
struct MoonCity {
    // The raw pointers below are borrowed from the level entered through this world; nothing here
    // deletes them, and they must not be used after the world is gone.
    LevelGoalWorld w;
    LevelMoonCity* level = nullptr;
    LevelActionMoonCity* action = nullptr;
    Helmet* helmet = nullptr;
    MoonTruck* truck = nullptr;
    PrizeCup* cup = nullptr;
    Observatory* observatory[4] = {};

    // The lookups and the cast can leave null pointers, so the constructor reports nothing itself
    // and leaves the check to ready(). Observatory i is the one named at index i of
    // OBSERVATORY_NAMES, which is the index the ball tests use.
    MoonCity() {
        level = &w.enter<LevelMoonCity>(5, "mooncity");
        action = dynamic_cast<LevelActionMoonCity*>(level->gameAction());
        helmet = LevelScene::find<Helmet>(level, "Helmet");
        truck = LevelScene::find<MoonTruck>(level, "MoonTruck");
        cup = LevelScene::find<PrizeCup>(level, "Cup");
        for (int i = 0; i < 4; ++i) observatory[i] = LevelScene::find<Observatory>(level, LevelActionMoonCity::OBSERVATORY_NAMES[i]);
    }
    // Assert this before using the helpers, which dereference without checks. Each object is
    // tested before its own mesh or button, so the short-circuit keeps a missing object from being
    // dereferenced.
    bool ready() const {
        for (Observatory* o : observatory)
            if (!o || !o->observatoryMesh() || !o->observatoryPowerCollision()) return false;
        return action && helmet && helmet->helmetMesh() && helmet->transferButton() && truck && truck->moontruckworkballMesh() &&
               truck->moontruckworkballCollision() && cup && cup->prizecupMesh();
    }
    HumanPlayer* human(const char* name) { return LevelScene::findHuman(level, name); }
    // Moves the clock on by 40 first, so that the action sees a new level time, then calls the
    // action's handler directly.
    void tick() {
        level->setLevelTimeForTest(level->levelTime() + 40);
        action->onTimeTick();
    }
    // The joint's place is returned through the last argument and follows the current pose, so a
    // value taken before a tick may not hold after it.
    glm::dvec3 head(HumanPlayer* h) {
        glm::dvec3 p;
        h->skeletonAnimator()->getSceneSkeletonTranslation(LevelActionMoonCity::HEAD_JOINT, *h->bodyMesh(), p);
        return p;
    }
    // The helmet in the right hand of that character, its origin at head + offset.
    void holdHelmet(HumanPlayer* h, const glm::dvec3& offset) {
        // Attaching comes first: the conversion on the next line needs the hand joint's frame as
        // the parent frame.
        h->bodyMesh()->attach(*helmet->helmetMesh(), false, kRightHand);
        moveToScene(*helmet->helmetMesh(), head(h) + offset);
    }
    // Puts the helmet straight on the head joint, without going through the distance rule that a
    // tick applies.
    void wearHelmet() { human("Andy3_OP")->bodyMesh()->attach(*helmet->helmetMesh(), false, LevelActionMoonCity::HEAD_JOINT); }
    // The event is sent from the button itself, so whatever listens there runs as for a real
    // press. The tests read the outcome right after this call, with no tick between.
    void pressHelmetButton() { helmet->transferButton()->dispatchEvent(GameEvent(GameButton::TRIGGER_END)); }
    // Repeats the height search so a test can predict where the button should put Andy3_OP. It
    // starts 512000 above the given point: from y = 40 at home it starts at 512040. NaN means that
    // no place was found, and callers check for it before using the height.
    double moonHeightAbove(const glm::dvec3& at) {
        return level->gamePathManager()->checkForTargetY(at.x, at.z, at.y + 512000, 320, 64, human("Andy3_OP")->hipCollisionElement());
    }
    // A full red ball in front of the truck, shown.
    void fullBall() {
        truck->moontruckworkballMesh()->setVisible(true);
        // 128 is the red offset the tests use for a full ball; the row with a ball not yet full
        // lowers it to 100.
        truck->workballSetting()->colorTransform.redOffset = 128;
    }
    glm::dvec3 ballAt() { return truck->moontruckworkballCollision()->sceneCentre(); }
    // Moves the observatory so that its power sphere (or its main sphere) is centred on the ball.
    void powerOnBall(Observatory* o) {
        wk::Mesh* m = o->observatoryMesh();
        // Adds the gap between the two centres to the mesh's position. The gap is in scene units
        // and the position is local, so this holds only while the observatory's parent neither
        // turns nor scales it. The ball stays put, so several observatories can be brought onto it
        // one after another.
        m->setPosition(m->position() + ballAt() - o->observatoryPowerCollision()->sceneCentre());
    }
    void bodyOnBall(Observatory* o) {
        wk::Mesh* m = o->observatoryMesh();
        // Leaves the mesh's origin 150 below the ball's centre, which brings the main sphere
        // rather than the power sphere onto the ball.
        m->setPosition(m->position() + ballAt() - m->scenePosition() - glm::dvec3(0, 150, 0));
    }
};

}  // namespace

TEST(LevelMoonCityScene, PlacesTheHomeAndTheMoonBase) {
    MoonCity c;
    ASSERT_EQ(c.w.failures, "");
    ASSERT_TRUE(c.ready());
    for (const char* name : {"GOCommonElement", "picturecommonelement", "HumanPlayerCommonElement", "ButtonCommonElement",
                             "gamescenelight", "gameterrain", "spiritplayer", "Space", "Sun", "Planet", "SmallEarth",
                             "LunarModule", "Home", "PrizeCup1", "PrizeCup4", "SeniorChair", "Helmet", "Passage", "MoonTruck", "Cup"})
        EXPECT_NE(c.level->gameObjectManager()->findByName(name), nullptr) << name;
    // Home lies near height 0 and the moon base near 512000 in the same scene; that difference is
    // what moonHeightAbove() adds.
    EXPECT_EQ(c.observatory[3]->observatoryMesh()->position(), glm::dvec3(-10240, 512000, -10240));
    EXPECT_EQ(c.truck->moontruckMesh()->position(), glm::dvec3(512, 512128, 0));
    EXPECT_EQ(LevelScene::find<GameTerrain>(c.level, GameTerrain::UNIQUE_NAME)->terrain()->position().y, 512000);
    EXPECT_EQ(c.helmet->helmetMesh()->position(), glm::dvec3(1954, 90, -268));
    auto* cup2 = LevelScene::find<PrizeCup>(c.level, "PrizeCup2");
    EXPECT_EQ(cup2->prizecupMesh()->position(), glm::dvec3(545, 67, -320));
    // The cup and Jack start hidden; the fourth opened observatory reveals them.
    EXPECT_FALSE(c.cup->prizecupMesh()->visible());
    EXPECT_EQ(c.cup->prizecupMesh()->position(), glm::dvec3(400, 40, 80));
    EXPECT_FALSE(LevelScene::bodyVisible(c.human("Jack")));
    EXPECT_EQ(c.human("Andy3_OP")->bodyMesh()->position(), glm::dvec3(580, 40, -380));
    auto* light = LevelScene::find<GameSceneLight>(c.level, GameSceneLight::UNIQUE_NAME);
    EXPECT_DOUBLE_EQ(light->light0()->ambient, 0.6);
    EXPECT_DOUBLE_EQ(light->light1()->ambient, 0.3);
    EXPECT_DOUBLE_EQ(light->light2()->diffuse, 0.05);
    EXPECT_FALSE(c.action->_bTransfered);
}

TEST(LevelMoonCityHelmet, AndyWearsItOnlyStrictlyNearerThan48ToHisHead) {
    struct Case {
        const char* holder;
        glm::dvec3 offset;
        bool worn;
    } cases[] = {
        {"Andy3_OP", {48.0001, 0, 0}, false},  // 48 itself is not exact after the pose round trip
        {"Andy3_OP", {0, 0, 60}, false},
        {"Andy3_OP", {47.9999, 0, 0}, true},
        {"Andy3_OP", {0, 20, 20}, true},
        {"Julia_OP", {0, 0, 0}, false},
        {"Jack", {0, 0, 0}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.holder) + " at " + std::to_string(glm::length(k.offset)));
        // The tick poses the body before the goal logic measures; a first run of the same start
        // tells where in the hand the helmet must be for that distance after the pose.
        glm::dvec3 inHand;
        {
            // The probe lives in its own block, so its world is gone before the second one is
            // built and only inHand survives.
            MoonCity probe;
            ASSERT_TRUE(probe.ready());
            HumanPlayer* h = probe.human(k.holder);
            // 500 is far beyond the limit of 48, so the probe's tick poses the body without moving
            // the helmet to the head.
            probe.holdHelmet(h, {500, 0, 0});
            probe.tick();
            const glm::dvec3 at = probe.head(h) + k.offset;
            inHand = glm::dvec3(glm::inverse(probe.helmet->helmetMesh()->parentFrame()) * glm::dvec4(at, 1.0));
        }
        MoonCity c;
        ASSERT_TRUE(c.ready());
        HumanPlayer* h = c.human(k.holder);
        wk::Mesh* m = c.helmet->helmetMesh();
        h->bodyMesh()->attach(*m, false, kRightHand);
        // Set after attaching, because inHand is local to the hand joint. After the tick's pose
        // the helmet is then at the wanted offset from the head.
        m->setPosition(inHand);
        c.tick();
        EXPECT_EQ(m->parent(), h->bodyMesh());
        // The parent is the same body whether the helmet is held or worn, so only the joint tells
        // the cases apart.
        EXPECT_EQ(m->parentJoint(), k.worn ? LevelActionMoonCity::HEAD_JOINT : kRightHand);
        if (k.worn) {
            EXPECT_EQ(m->position(), glm::dvec3(0.0));
            EXPECT_EQ(m->rotation(), glm::dvec3(0.0));
        } else {
            EXPECT_NEAR(glm::distance(m->scenePosition(), c.head(h)), glm::length(k.offset), 1e-6);
        }
    }
}

TEST(LevelMoonCityHelmet, TheButtonTakesAndyUpAndBackAndSearchesAgain) {
    MoonCity c;
    ASSERT_TRUE(c.ready());
    wk::Mesh* body = c.human("Andy3_OP")->bodyMesh();
    // Not worn: in his hand the button does nothing.
    c.holdHelmet(c.human("Andy3_OP"), {200, 0, 0});
    const glm::dvec3 home = body->scenePosition();
    c.pressHelmetButton();
    EXPECT_EQ(body->scenePosition(), home);
    EXPECT_FALSE(c.action->_bTransfered);

    c.wearHelmet();
    // Taken before the press, while the body is still at home; the trip must keep x and z and
    // change only the height.
    const double y = c.moonHeightAbove(home);
    ASSERT_FALSE(std::isnan(y));
    c.pressHelmetButton();
    EXPECT_TRUE(c.action->_bTransfered);
    EXPECT_EQ(body->parent(), &c.level->scene());
    EXPECT_NEAR(glm::distance(body->scenePosition(), glm::dvec3(home.x, y, home.z)), 0, kTolerance);
    EXPECT_GT(y, 500000);

    c.pressHelmetButton();
    EXPECT_FALSE(c.action->_bTransfered);
    // Compared without tolerance: the way back must return the very point he left.
    EXPECT_EQ(body->scenePosition(), home);

    // From another spot at home the third press looks up from there.
    const glm::dvec3 elsewhere = home + glm::dvec3(-40, 0, 30);
    body->setPosition(elsewhere);
    const double y2 = c.moonHeightAbove(elsewhere);
    ASSERT_FALSE(std::isnan(y2));
    c.pressHelmetButton();
    EXPECT_TRUE(c.action->_bTransfered);
    EXPECT_NEAR(glm::distance(body->scenePosition(), glm::dvec3(elsewhere.x, y2, elsewhere.z)), 0, kTolerance);
    c.pressHelmetButton();
    EXPECT_EQ(body->scenePosition(), elsewhere);
}

TEST(LevelMoonCityHelmet, ABlockedHipGoesNowhere) {
    MoonCity c;
    ASSERT_TRUE(c.ready());
    c.wearHelmet();
    wk::Mesh* body = c.human("Andy3_OP")->bodyMesh();
    const glm::dvec3 home = body->scenePosition();
    // Julia_OP stands only 10 away along x, so the search with Andy3_OP's hip finds no free place.
    c.human("Julia_OP")->bodyMesh()->setPosition(home + glm::dvec3(10, 0, 0));
    c.w.frames(1);
    // Read again after the frame, which may have moved him. The NaN check below proves that the
    // place really is blocked, so the unchanged flag is not due to a missing helmet.
    const glm::dvec3 before = body->scenePosition();
    ASSERT_TRUE(std::isnan(c.moonHeightAbove(before)));
    c.pressHelmetButton();
    EXPECT_FALSE(c.action->_bTransfered);
    EXPECT_EQ(body->scenePosition(), before);
}

TEST(LevelMoonCityBall, AFullBallOpensTheFirstClosedObservatoryWhosePowerSphereItTouches) {
    // The index lists name observatories. In the first row 1 and 3 both touch the ball, but
    // opening 1 uses it up and 3 stays closed. In the second row 0 is already open and is passed
    // over, so 2 opens.
    struct Case {
        const char* what;
        std::vector<int> powerOnBall, bodyOnBall, openBefore;
        bool full;
        std::vector<bool> openAfter;
        bool ballGone;
    } cases[] = {
        {"two closed power spheres", {1, 3}, {}, {}, true, {false, true, false, false}, true},
        {"the first one already open", {0, 2}, {}, {0}, true, {true, false, true, false}, true},
        {"only a body sphere", {}, {1}, {}, true, {false, false, false, false}, false},
        {"a ball not yet full", {2}, {}, {}, false, {false, false, false, false}, false},
        {"only open ones", {0}, {}, {0}, true, {true, false, false, false}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        MoonCity c;
        ASSERT_TRUE(c.ready());
        for (int i : k.openBefore) c.observatory[i]->open();
        c.fullBall();
        // Must follow fullBall(), which sets the offset to 128.
        if (!k.full) c.truck->workballSetting()->colorTransform.redOffset = 100;
        for (int i : k.powerOnBall) c.powerOnBall(c.observatory[i]);
        for (int i : k.bodyOnBall) c.bodyOnBall(c.observatory[i]);
        c.w.frames(1);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(c.observatory[i]->bOpened, k.openAfter[i]) << i;
        EXPECT_EQ(c.truck->moontruckworkballMesh()->visible(), !k.ballGone);
        // Says something only for rows where the ball is used up: there the truck must have
        // stopped working. In the other rows it holds by itself.
        EXPECT_FALSE(c.truck->bWork && k.ballGone);
    }
}

TEST(LevelMoonCityGoal, TheFourthOpeningRevealsTheCupAndJackInThatTickAndAndyWinsWithIt) {
    MoonCity c;
    ASSERT_TRUE(c.ready());
    // Leaves only observatory 2 closed, so a single full ball brings about the fourth opening.
    for (int i : {0, 1, 3}) c.observatory[i]->open();
    c.fullBall();
    c.powerOnBall(c.observatory[2]);
    c.w.frames(1);
    EXPECT_TRUE(c.observatory[2]->bOpened);
    EXPECT_TRUE(c.cup->prizecupMesh()->visible());
    EXPECT_TRUE(LevelScene::bodyVisible(c.human("Jack")));
    EXPECT_FALSE(c.action->bWon());

    // Julia_OP holds the cup first, to show that holding it is not enough; attaching it to
    // Andy3_OP afterwards takes it from her.
    c.human("Julia_OP")->bodyMesh()->attach(*c.cup->prizecupMesh(), false, kRightHand);
    c.tick();
    EXPECT_FALSE(c.action->bWon());
    c.human("Andy3_OP")->bodyMesh()->attach(*c.cup->prizecupMesh(), false, kRightHand);
    c.tick();
    EXPECT_TRUE(c.action->bWon());
}

TEST(LevelMoonCitySentences, FiveLinesAndyAndJuliaInTurn) {
    const auto& lines = LevelSentenceMooncity_en::lines();
    ASSERT_EQ(lines.size(), 5u);
    // A set drops duplicates, so an equal size means that no line is repeated.
    EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()).size(), 5u);
    for (const std::string& line : lines) EXPECT_EQ(line.find_first_of("[{"), std::string::npos) << line;
    EXPECT_EQ(LevelSentenceMooncity_en::speakers(), (std::vector<std::string>{"Andy3_OP", "Julia_OP"}));
    EXPECT_EQ(LevelSentenceMooncity_en::nodesOf("Andy3_OP"), (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(LevelSentenceMooncity_en::nodesOf("Julia_OP"), (std::vector<int>{1, 3}));
    // A name without lines gives an empty list.
    EXPECT_TRUE(LevelSentenceMooncity_en::nodesOf("Jack").empty());
}
