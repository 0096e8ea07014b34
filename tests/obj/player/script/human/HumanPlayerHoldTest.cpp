/*
 * Checks how a human player takes, carries, puts down, throws and gives up objects, first by
 * direct calls on the hold handler and then by words that start timed reach clips. Holders builds
 * a world with one player and works out hand and grip points from the skeleton itself, so the
 * handler is compared with a separate calculation. Reach adds a floor at height 0 and a box near
 * the right hand. An action's progress shows in its keep-on words: the command while it runs, null
 * at the tick in which it ends, then the coasting words. Hand positions belong to the current
 * pose, so they are read without a tick between them and the call they check.
 */
#include "HumanPlayerTestSupport.h"

#include "animators/GameSkeletonMTNode.h"
#include "gameobject/Pencil.h"
#include "gameobject/PrizeCup.h"
#include "obj/base/FocusableGameObject.h"
#include "obj/base/IHoldableGameObject.h"
#include "obj/environment/GameTerrain.h"
#include "obj/player/script/human/HumanPlayerHoldHandler.h"
#include "obj/player/script/human/HumanPlayerMotionHandler.h"
#include "obj/player/script/human/IHumanPlayerInputHandler.h"
#include "obj/player/script/human/animators/HumanPlayerSkeletonAnimator.h"
#include "obj/player/spirit/SpiritPlayer.h"
#include "platform/anim/AnimationState.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TerrainMesh.h"
#include "tests/obj/player/script/PathFloor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

namespace {

using namespace humantest;

constexpr int LHAND = 7, RHAND = 11;

// A box 10 wide, 20 high whose bounds reach 3 below its origin, with one hold point and
// rotation for both hands; the hand does all the work.
class TestHoldable : public FocusableGameObject, public virtual IHoldableGameObject {
public:
    TestHoldable(std::string name, GameLevel* level, glm::dvec3 holdPoint, std::optional<glm::dvec3> rotation)
        : FocusableGameObject(std::move(name), level), point_(holdPoint), rotation_(rotation) {
        // Only the entity gets attached to a joint, and the owner link leads from it back to this
        // object, which is what getAnyHolding returns.
        entity_.setOwner(this);
        entity_.setBounds(wk::BoundingVolume::box({-5, -3, -5}, {5, 17, 5}));
    }
    void actOnBirth() override { gameLevel()->scene().attach(entity_); }
    wk::Entity* getMainEntity() override { return &entity_; }
    bool notifyHold() override { return false; }
    bool notifyUnHold() override { return false; }
    bool notifyThrow(double, double, double) override { return false; }
    wk::Entity* getHoldEntity() override { return &entity_; }
    // With -1 for both hands the object offers no joint of its own, so the grip rests on the
    // position and rotation below.
    int getRHandHoldJointIndex() override { return -1; }
    int getLHandHoldJointIndex() override { return -1; }
    std::optional<glm::dvec3> getRHandHoldPosition() override { return point_; }
    std::optional<glm::dvec3> getLHandHoldPosition() override { return point_; }
    std::optional<glm::dvec3> getRHandHoldRotation() override { return rotation_; }
    std::optional<glm::dvec3> getLHandHoldRotation() override { return rotation_; }

    // Uses the current scene transform, parents included, so the result follows the hand while the
    // box hangs on it.
    glm::dvec3 holdPointInScene() const { return glm::dvec3(entity_.sceneTransform() * glm::dvec4(point_, 1.0)); }
    // Taken from the bounds in the scene, not from the origin: an upright box with its origin at y
    // 3 has its bottom at 0.
    double bottom() const {
        glm::dvec3 lo, hi;
        entity_.sceneBounds(lo, hi);
        return lo.y;
    }

private:
    wk::Entity entity_;
    glm::dvec3 point_;
    std::optional<glm::dvec3> rotation_;
};

// So large that the spot under the hand counts as over the terrain; the height is set by moving
// the mesh after birth.
class WideTerrain : public GameTerrain {
public:
    explicit WideTerrain(GameLevel* level) : GameTerrain(UNIQUE_NAME, level) {}
    std::int32_t getWidth() const override { return 100000; }
    std::int32_t getDepth() const override { return 100000; }
};

// Members are initialised in the order they are declared: jack is made from jw, and hold and H are
// read from jack, so this order must stay.
struct Holders {
    JackWorld jw;
    TestJack& jack = jw.jack("Jack");
    HumanPlayerHoldHandler& hold = *jack.humanPlayerHoldHandler();
    double H = jack.hipLength();

    // The manager takes ownership, but the object stays where it is on the heap, so the returned
    // reference is good until the object is unregistered. The position is set after birth, when
    // the entity is already in the scene.
    TestHoldable& box(const std::string& name, const glm::dvec3& at, glm::dvec3 point = glm::dvec3(0, 5, 0),
                      std::optional<glm::dvec3> rotation = std::nullopt) {
        auto o = std::make_unique<TestHoldable>(name, &jw.level(), point, rotation);
        TestHoldable& ref = *o;
        jw.level().gameObjectManager()->registerThenBirth(std::move(o));
        ref.getHoldEntity()->setPosition(at);
        return ref;
    }
    // One step moves a reach clip on by 40 ms, the figure behind the tick counts in the reach
    // tests.
    void tick() { jw.w.stage.step(); }
    glm::dvec3 hand(int joint) const {
        glm::dvec3 p(0.0);
        jack.skeletonAnimator()->getSceneSkeletonTranslation(joint, *jack.bodyMesh(), p);
        return p;
    }
    // The hand's grip point (its collision sphere's centre) in the scene.
    glm::dvec3 grip(int joint) const {
        // Has to agree with the handler's own grip to 1e-6. A bone length of 10 gives r = 4 and a
        // local point of (-4, -1.8, 0) for the left hand or (4, -1.8, 0) for the right; the joint
        // and body transforms then carry it into the scene.
        const double r = 0.4 * jack.boneLength(joint);
        glm::dmat4 j(1.0);
        jack.bodyMesh()->jointTransform(joint, j);
        const glm::dvec3 local(joint == LHAND ? -r : r, -0.45 * r, 0);
        return glm::dvec3(jack.bodyMesh()->sceneTransform() * j * glm::dvec4(local, 1.0));
    }
    // A scene point at a model-space offset from the hand.
    glm::dvec3 nearHand(int joint, const glm::dvec3& modelOffset) const {
        // The offset is added before the body's transform, so it turns and moves with the player.
        glm::dvec3 p(0.0);
        jack.skeletonAnimator()->getJointModelPosition(joint, p);
        return glm::dvec3(jack.bodyMesh()->sceneTransform() * glm::dvec4(p + modelOffset, 1.0));
    }
    // Response words are offered only while some player is controlled; a test that wants them
    // calls this first.
    void control() { jw.level().gameObjectManager()->getSpiritPlayer()->setRef_ControlFGOName("Jack"); }
    std::string keepOn() const {
        // A null pointer becomes a visible word, so that "no action" can be compared and printed
        // like other states and is not mistaken for an empty string.
        const std::string* w = jack.humanPlayerInputHandler()->keepOnWords();
        return w ? *w : "<null>";
    }
    // The words are handled within the call, so keepOn() can be checked straight afterwards
    // without a tick.
    void say(const std::string& words) { jack.handleWords(&words); }
};

void expectNear(const glm::dvec3& a, const glm::dvec3& b, double eps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(HumanPlayerHold, HoldRotationKeepsTheHoldPointOnTheGripAndSurvivesPuttingDown) {
    Holders h;
    h.tick();
    // The hold point is off the axis of rotation and has three different coordinates. Turning the
    // box by 45 about x therefore shifts the point, and the box's position has to make up for that
    // shift.
    TestHoldable& box = h.box("Box", {300, 0, 300}, {2, 5, 1}, glm::dvec3(45, 0, 0));
    for (const int joint : {RHAND, LHAND}) {
        // There is no put-down between the two passes: on the second one the left hand takes the
        // box straight from the right, which must then no longer count as holding it.
        h.hold.notifyHold(&box, joint);
        EXPECT_TRUE(h.hold.bHold(&box, joint));
        EXPECT_FALSE(h.hold.bHold(&box, joint == RHAND ? LHAND : RHAND));
        EXPECT_EQ(h.hold.getAnyHolding(joint), &box);
        EXPECT_EQ(box.getHoldEntity()->rotation(), glm::dvec3(45, 0, 0));
        expectNear(box.holdPointInScene(), h.grip(joint), 1e-6);
    }
    // It follows the hand.
    h.jack.bodyMesh()->setPosition({50, 0, -20});
    // No tick lies between the move and this check, so the box must follow as a child of the hand
    // and not through a later update.
    expectNear(box.holdPointInScene(), h.grip(LHAND), 1e-6);
    h.hold.notifyUnHold(&box, LHAND);
    EXPECT_EQ(box.getHoldEntity()->parent(), &h.jw.level().scene());
    EXPECT_EQ(box.getHoldEntity()->rotation(), glm::dvec3(45, 0, 0));
    EXPECT_EQ(h.hold.getAnyHolding(LHAND), nullptr);
}

TEST(HumanPlayerHold, PutsDownOnWhatLiesWithinTwoHipLengthsBelowTheHand) {
    // The limit is 2 H: ground 1.5 H down is used, while ground 2.5 H down is ignored and the
    // object stays at the hand's height. A blocking path also leaves it there, even with terrain
    // just 1 H below the hand.
    const struct {
        const char* name;
        double pathBelow;  // in H below the hand; NaN: none
        bool pass;
        double terrainBelow;
        double landsBelow;  // 0: at the hand's height
    } rows[] = {
        {"walkable path", 1.5, true, NAN, 1.5},
        {"blocking path over terrain", 1.5, false, 1.0, 0},
        {"terrain within reach", NAN, true, 1.5, 1.5},
        {"terrain beyond reach", NAN, true, 2.5, 0},
        {"nothing", NAN, true, NAN, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Holders h;
        h.tick();
        const glm::dvec3 hand = h.hand(RHAND);
        std::optional<PathFloor> floor;
        if (!std::isnan(row.pathBelow))
            floor.emplace(h.jw.level(), -3000, 3000, -3000, 3000, hand.y - row.pathBelow * h.H, row.pass);
        if (!std::isnan(row.terrainBelow)) {
            auto* terrain = static_cast<GameTerrain*>(
                h.jw.level().gameObjectManager()->registerThenBirth(std::make_unique<WideTerrain>(&h.jw.level())));
            // Taking off the terrain's own height at the origin places its surface, not the mesh's
            // origin, at the wanted distance below the hand.
            terrain->terrain()->setY(hand.y - row.terrainBelow * h.H - terrain->getHeightAt(0, 0));
        }
        TestHoldable& box = h.box("Box", {300, 0, 300});
        h.hold.notifyHold(&box, RHAND);
        glm::dvec3 offset;
        // Called while the box is still held, so that the planned landing height can be compared
        // with where notifyUnHold really puts the box. The offset it fills in is not checked.
        h.hold.getUnHoldDeltaMove(RHAND, offset);
        const double expected = hand.y - row.landsBelow * h.H;
        EXPECT_NEAR(h.hold.targetUnHoldPosition.y, expected, 1e-6);
        h.hold.notifyUnHold(&box, RHAND);
        // The height is that of the bounds' bottom, whereas x and z below are those of the
        // entity's origin, set under the hand joint and not under the grip.
        EXPECT_NEAR(box.bottom(), expected, 1e-6);
        EXPECT_NEAR(box.getHoldEntity()->position().x, hand.x, 1e-6);
        EXPECT_NEAR(box.getHoldEntity()->position().z, hand.z, 1e-6);
    }
}

TEST(HumanPlayerHold, ThrowToAPointStandsTheBoundsOnIt) {
    Holders h;
    PathFloor floor(h.jw.level(), -3000, 3000, -3000, 3000, 0);
    h.tick();
    TestHoldable& box = h.box("Box", {300, 0, 300});
    h.hold.notifyHold(&box, LHAND);
    h.hold.notifyThrow(&box, LHAND, 10, 0, 5);
    EXPECT_EQ(box.getHoldEntity()->parent(), &h.jw.level().scene());
    // The bounds reach 3 below the origin, so an upright box must have its origin at y 3 to stand
    // on the floor; placing the origin at the target's y of 0 would sink it.
    EXPECT_NEAR(box.bottom(), 0, 1e-9);
    EXPECT_EQ(box.getHoldEntity()->position().x, 10);
    EXPECT_EQ(box.getHoldEntity()->position().z, 5);
    // Without a target it lands below the hand.
    h.hold.notifyHold(&box, LHAND);
    const glm::dvec3 hand = h.hand(LHAND);
    h.hold.notifyThrow(&box, LHAND);
    EXPECT_NEAR(box.bottom(), 0, 1e-9);
    EXPECT_NEAR(box.getHoldEntity()->position().x, hand.x, 1e-9);
}

TEST(HumanPlayerHold, PokeWordsPreferTheFreeRightHandWithinReach) {
    Holders h;
    h.tick();
    TestHoldable& near = h.box("Near", h.nearHand(RHAND, {0, -5, 0}));
    TestHoldable& other = h.box("Other", {300, 0, 300});
    auto words = [&](TestHoldable& o) { return h.hold.getResponseWordsForHoldableGameObject(&o).value_or("<none>"); };
    EXPECT_EQ(words(near), "<none>");  // nobody is controlled
    h.control();
    EXPECT_EQ(words(near), "[right hand pick up]Near");
    h.hold.notifyHold(&other, RHAND);
    // Right hand busy: the left hand if the object lies in its reach, else nothing.
    const double leftGap = glm::length(h.nearHand(LHAND, {0, 0, 0}) - near.holdPointInScene());
    EXPECT_EQ(words(near), leftGap < 2 * h.H ? "[left hand pick up]Near" : "<none>");
    EXPECT_EQ(words(other), "[right hand lay aside]Other");
    // The same object changes hands without being put down, and the words must change to the left
    // hand with it.
    h.hold.notifyHold(&other, LHAND);
    EXPECT_EQ(words(other), "[left hand lay aside]Other");
    // 2 H or farther from both hands: no words.
    TestHoldable& far = h.box("Far", {0, 0, 0});
    // Taking off the hold point's height of 5 leaves that point 5 below the right hand and 2.5 H
    // away along z, which is more than the 2 H limit.
    far.getHoldEntity()->setPosition(h.nearHand(RHAND, {0, -5, 0}) + glm::dvec3(0, 0, 2.5 * h.H) - glm::dvec3(0, 5, 0));
    h.hold.notifyUnHold(&other, LHAND);
    EXPECT_EQ(words(far), "<none>");
}

TEST(HumanPlayerHold, AnyHoldingCountsOnlyHoldablesOnThatJoint) {
    Holders h;
    h.tick();
    // Jack's glasses and hair hang on joint 13; they are not holdable.
    ASSERT_FALSE(h.jack.boneAttachMeshes().empty());
    EXPECT_EQ(h.hold.getAnyHolding(13), nullptr);
    TestHoldable& box = h.box("Box", {300, 0, 300});
    // Attached directly, without notifyHold: getAnyHolding must find what hangs on the joint and
    // not depend on a record of earlier calls.
    h.jack.bodyMesh()->attach(*box.getHoldEntity(), false, 13);
    EXPECT_EQ(h.hold.getAnyHolding(13), &box);
    EXPECT_EQ(h.hold.getAnyHolding(RHAND), nullptr);
    EXPECT_FALSE(h.hold.bHold(&box, RHAND));
}

TEST(HumanPlayerHold, TakesAnObjectOutOfAnotherHumansHand) {
    Holders h;
    TestJack& other = h.jw.jack("Other");
    other.bodyMesh()->setPosition({200, 0, 0});
    h.tick();
    TestHoldable& box = h.box("Box", {300, 0, 300});
    other.humanPlayerHoldHandler()->notifyHold(&box, RHAND);
    ASSERT_TRUE(other.humanPlayerHoldHandler()->bHold(&box, RHAND));
    // The other player is not told to let go. Hanging the entity on a new hand takes it off the
    // old one, so the other handler must find its hand empty.
    h.hold.notifyHold(&box, LHAND);
    EXPECT_TRUE(h.hold.bHold(&box, LHAND));
    EXPECT_EQ(other.humanPlayerHoldHandler()->getAnyHolding(RHAND), nullptr);
    expectNear(box.holdPointInScene(), h.grip(LHAND), 1e-6);
}

// A box forward of the right hand and H below it, where the reach takes 480 ms each way.
struct Reach : Holders {
    PathFloor floor{jw.level(), -3000, 3000, -3000, 3000, 0};
    TestHoldable* target = nullptr;
    GameSkeletonMTNode& clip = *jack.skeletonAnimator()->boneMoveToNode();

    Reach() {
        for (int i = 0; i < 5; ++i) tick();
        // The hold point ends up H below and 0.75 H in front of the right hand, which is 1.25 H
        // away (sides 3, 4, 5) and so within the 2 H reach.
        target = &box("Box", nearHand(RHAND, {0, -H, 0.75 * H}) - glm::dvec3(0, 5, 0));
    }
    double clipTime() { return jack.skeletonAnimator()->getAnimationState(clip)->time(); }
};

TEST(HumanPlayerReach, TakesAtHalfTimeEndsAtTheClipsEndThenCoasts) {
    Reach r;
    r.say("[right hand pick up]Box");
    ASSERT_EQ(r.keepOn(), "[right hand pick up]Box");
    ASSERT_EQ(r.clip.durations()[0], 480u);
    ASSERT_EQ(r.clip.totalDuration(), 1040);
    // The two reaches of 480 ms leave 80 ms between them, and half of 1040 is 520. At n = 12 (480
    // ms) the hand has arrived but holds nothing; at n = 13 (520 ms) it holds the box; at n = 26
    // (1040 ms) the words are gone.
    for (int n = 1; n <= 26; ++n) {
        r.tick();
        ASSERT_EQ(r.clipTime(), 40.0 * n);
        EXPECT_EQ(r.hold.bHold(r.target, RHAND), 40 * n >= 520) << 40 * n;
        EXPECT_EQ(r.keepOn(), 40 * n < 1040 ? "[right hand pick up]Box" : "<null>") << 40 * n;
    }
    // The words stay null for just one tick before coasting begins, so a loop that waits for
    // "<null>" has to look after each single tick.
    r.tick();
    EXPECT_EQ(r.keepOn(), "[_motion_by_inertial]");
    expectNear(r.target->holdPointInScene(), r.grip(RHAND), 1e-6);
    // Laid aside by the same hand: it stands on the floor below.
    r.say("[right hand lay aside]");
    ASSERT_EQ(r.keepOn(), "[right hand lay aside]Box");
    for (int n = 0; n < 200 && r.keepOn() != "<null>"; ++n) r.tick();
    EXPECT_FALSE(r.hold.bHold(r.target, RHAND));
    EXPECT_NEAR(r.target->bottom(), 0, 1e-6);
}

TEST(HumanPlayerReach, AKeyOrTheObjectsDeathBeforeHalfTimeTakesNothing) {
    for (const bool bKey : {true, false}) {
        SCOPED_TRACE(bKey ? "key" : "death");
        Reach r;
        r.say("[right hand pick up]Box");
        // Five ticks are 200 ms, well before the box would be taken at 520 ms.
        for (int n = 0; n < 5; ++n) r.tick();
        if (bKey) {
            r.jack.humanPlayerMotionHandler()->handleOPT(true, false, false, false, false, false);
            r.tick();
            EXPECT_EQ(r.keepOn(), "<null>");
            // Together with the six ticks before, this reaches 1440 ms, past both the taking time
            // and the clip's end, so a late take would show.
            for (int n = 0; n < 30; ++n) r.tick();
            EXPECT_FALSE(r.hold.bHold(r.target, RHAND));
            EXPECT_EQ(r.hold.getAnyHolding(RHAND), nullptr);
            continue;
        }
        r.jw.level().gameObjectManager()->deathThenUnRegister(r.target);
        // Counts on from the five ticks already run, so the total can be compared with 1040 / 40 =
        // 26.
        int n = 5;
        while (r.keepOn() != "<null>" && n < 100) {
            r.tick();
            ++n;
        }
        // The clip still plays to its end; nothing hangs on the hand.
        EXPECT_EQ(n, 26);
        EXPECT_EQ(r.hold.getAnyHolding(RHAND), nullptr);
    }
}

TEST(HumanPlayerReach, ThrowsBelowTheHandOrToAPoint) {
    // The box is in the left hand. A missing name is filled in with what that hand holds; naming
    // the other hand, or an object the hand does not hold, must start nothing.
    const struct {
        const char* words;
        const char* keepOn;  // null: the throw does not start
        bool bTarget;
    } rows[] = {
        {"[left hand throw away]", "[left hand throw away]Box", false},
        {"[left hand throw away]10,0,5", "[left hand throw away]Box,10,0,5", true},
        {"[left hand throw away]Box,10,0,5", "[left hand throw away]Box,10,0,5", true},
        {"[right hand throw away]Box,10,0,5", nullptr, false},
        {"[left hand throw away]Other", nullptr, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.words);
        Reach r;
        r.box("Other", {300, 0, 300});
        r.hold.notifyHold(r.target, LHAND);
        const std::string before = r.keepOn();
        r.say(row.words);
        if (!row.keepOn) {
            EXPECT_EQ(r.keepOn(), before);
            EXPECT_TRUE(r.hold.bHold(r.target, LHAND));
            continue;
        }
        ASSERT_EQ(r.keepOn(), row.keepOn);
        const auto& d = r.clip.durations();
        // A throw lets go when the first two parts of the clip are over, not at half time as a
        // pick up takes. The box must still be held at the last tick before that moment and be
        // gone at the first one that reaches it.
        const int release = static_cast<int>(d[0] + d[1]);
        int n = 0;
        while (r.keepOn() != "<null>" && n < 100) {
            r.tick();
            ++n;
            EXPECT_EQ(r.hold.bHold(r.target, LHAND), 40 * n < release) << 40 * n;
        }
        EXPECT_EQ(40 * n, r.clip.totalDuration());
        EXPECT_NEAR(r.target->bottom(), 0, 1e-6);
        const glm::dvec3 at = r.target->getHoldEntity()->position();
        if (row.bTarget) {
            EXPECT_EQ(at.x, 10);
            EXPECT_EQ(at.z, 5);
        } else {
            // The hand is read at the clip's end and has moved since the release, so the distance
            // is only bounded loosely.
            EXPECT_LT(std::hypot(at.x - r.hand(LHAND).x, at.z - r.hand(LHAND).z), 2 * r.H);
        }
    }
}

TEST(HumanPlayerReach, ALayAsideOrThrowLeavesWhatAnotherHumanTookMeanwhile) {
    for (const char* words : {"[right hand lay aside]", "[right hand throw away]"}) {
        SCOPED_TRACE(words);
        Reach r;
        TestJack& other = r.jw.jack("Other");
        other.bodyMesh()->setPosition({300, 0, 0});
        r.hold.notifyHold(r.target, RHAND);
        r.say(words);
        // Makes sure that the words started an action and did not leave the player coasting,
        // before the other player steps in.
        ASSERT_NE(r.keepOn(), "[_motion_by_inertial]");
        r.tick();
        // One tick into the clip the other player takes the box. When the first player's clip
        // comes to its release, it must not pull the box out of the new hand.
        other.humanPlayerHoldHandler()->notifyHold(r.target, LHAND);
        for (int n = 0; n < 60 && r.keepOn() != "<null>"; ++n) r.tick();
        EXPECT_EQ(r.keepOn(), "<null>");
        EXPECT_TRUE(other.humanPlayerHoldHandler()->bHold(r.target, LHAND));
    }
}

// The number picks the hand, 2 for the right and 1 for the left. Whether that hand already holds
// the object decides between laying aside and picking up.
TEST(HumanPlayerReach, DoSomethingPicksUpOrLaysAsideWithThatHand) {
    Reach r;
    r.say("[do something 2]Box");
    EXPECT_EQ(r.keepOn(), "[right hand pick up]Box");
    // Thirty ticks are 1200 ms, enough for the whole 1040 ms pick up.
    for (int n = 0; n < 30; ++n) r.tick();
    ASSERT_TRUE(r.hold.bHold(r.target, RHAND));
    // No name: what the hand holds.
    r.say("[do something 2]");
    EXPECT_EQ(r.keepOn(), "[right hand lay aside]Box");
    // The left hand does not hold it; an object out of its reach gives nothing.
    r.say("[stand]");
    // 3 H in front of the left hand is beyond the 2 H reach, so the words must leave the player
    // coasting.
    TestHoldable& far = r.box("Far", r.nearHand(LHAND, {0, 0, 3 * r.H}));
    r.say("[do something 1]Far");
    EXPECT_EQ(r.keepOn(), "[_motion_by_inertial]");
    (void)far;
}

TEST(HumanPlayerReach, HoldsThePrizeCupAndThePencilByTheirHoldPoints) {
    const struct {
        const char* words;
        int hand;
        glm::dvec3 point;
        std::function<HoldableProp*(GameLevel&)> make;
    } rows[] = {
        {"[right hand pick up]Cup", RHAND, {0, 17.5, 0},
         [](GameLevel& l) { return static_cast<HoldableProp*>(l.gameObjectManager()->registerThenBirth(std::make_unique<PrizeCup>("Cup", &l))); }},
        {"[left hand pick up]Pencil", LHAND, {0, 16, 2},
         [](GameLevel& l) { return static_cast<HoldableProp*>(l.gameObjectManager()->registerThenBirth(std::make_unique<Pencil>("Pencil", &l))); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.words);
        Reach r;
        // The model and texture files are loaded before the prop is made, and its entity is
        // checked before anything uses it.
        for (const char* file : {"g_prizecup.glb", "t_prizecup.png", "g_pencil.glb", "t_pencil.png"})
            ASSERT_EQ(loadInto(r.jw.w, file), "") << file;
        HoldableProp* prop = row.make(r.jw.level());
        ASSERT_TRUE(prop->getMainEntity());
        // Subtracting the prop's own hold point puts that point, not the origin, at the spot 1.25
        // H from the hand, as for the box in Reach.
        prop->getHoldEntity()->setPosition(r.nearHand(row.hand, {0, -r.H, 0.75 * r.H}) - row.point);
        r.say(row.words);
        // Runs on into coasting, so the grip is checked after the clip is over. If the words were
        // refused, the loop ends at once or runs out, and the hold check below fails.
        for (int n = 0; n < 40 && r.keepOn() != "[_motion_by_inertial]"; ++n) r.tick();
        ASSERT_TRUE(r.hold.bHold(prop, row.hand));
        EXPECT_EQ(prop->getHoldEntity()->rotation(), glm::dvec3(90, 0, 0));
        const glm::dvec3 point(prop->getHoldEntity()->sceneTransform() * glm::dvec4(row.point, 1.0));
        expectNear(point, r.grip(row.hand), 1e-6);
    }
}

}  // namespace
