/*
 * Checks which scene markers a human shows for its focus usage and motion mode. A test sets the
 * focus through the spirit's names, changes the motion mode, requests a joint or gives words, then
 * ticks and looks at where each marker hangs. The marker meshes belong to one element of the level
 * that the humans share, so a marker counts as shown for a human when its parent is that human's
 * body. The control tag is judged by the pixels of its label image instead.
 */
#include "HumanPlayerTestSupport.h"

#include "obj/player/script/human/HumanPlayerAssistHandler.h"
#include "obj/player/script/human/HumanPlayerMotionHandler.h"
#include "obj/player/script/human/IHumanPlayerInputHandler.h"
#include "obj/player/script/human/animators/HumanPlayerSkeletonAnimator.h"
#include "obj/player/spirit/SpiritPlayer.h"
#include "obj/system/GameObjectManager.h"
#include "platform/image/Image.h"
#include "say/Keyword.h"
#include "tests/obj/player/script/PathFloor.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace humantest;

// A loaded level with one human in it. The three pointers refer to objects reached through jw, so
// they hold only while jw lives.
struct Aids {
    JackWorld jw;
    TestJack* jack = nullptr;
    GOCommonElement* markers = nullptr;
    SpiritPlayer* spirit = nullptr;

    Aids() {
        jack = &jw.jack("Jack");
        // The body stands off the origin and is turned by 45 degrees, so a marker that takes over
        // its heading differs from one left at rotation zero.
        jack->bodyMesh()->setPosition({100, 0, 50});
        jack->bodyMesh()->setRotation({0, 45, 0});
        markers = dynamic_cast<GOCommonElement*>(jw.level().gameObjectManager()->getGOCommonElement());
        spirit = jw.level().gameObjectManager()->getSpiritPlayer();
    }
    // Each call rewrites all three names, so a focus set earlier is replaced rather than added to.
    // The human takes up the new usage in notifyCheckFocusUsage, which therefore comes last.
    void focus(int usage) {
        spirit->setRef_AttentionFGOName(usage == FocusableGameObject::FOCUSUSAGE_ATTENTION ? "Jack" : "");
        spirit->setRef_WatchFGOName(usage == FocusableGameObject::FOCUSUSAGE_WATCH ? "Jack" : "");
        spirit->setRef_ControlFGOName(usage == FocusableGameObject::FOCUSUSAGE_CONTROL ? "Jack" : "");
        jack->notifyCheckFocusUsage();
    }
    HumanPlayerAssistHandler& assist() { return *jack->humanPlayerAssistHandler(); }
    // Both parts must match: a marker on the right body but at another joint does not count. Joint
    // -1 asks for a marker on the body itself.
    bool on(const wk::Mesh* marker, int joint) const {
        return marker->parent() == jack->bodyMesh() && marker->parentJoint() == joint;
    }
    // Only this human's body matters here, so a marker that hangs on another human is off as well.
    bool off(const wk::Mesh* marker) const { return marker->parent() != jack->bodyMesh(); }
    // Whether the control tag holds a pixel of exactly this colour.
    bool tagHas(std::uint32_t rgb) const {
        // The alpha must be exactly 0xFF, so a translucent edge pixel never matches: 0xFF00FF00 is
        // a hit for 0x00FF00, 0x8000FF00 is not.
        const wk::Image& image = *markers->labelImage(markers->labelControl());
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.getPixel32(x, y) >> 24) == 0xFF && (image.getPixel32(x, y) & 0xFFFFFF) == rgb) return true;
        return false;
    }
    // The longest horizontal run of at least half-opaque pixels in the control tag: an underline
    // spans the text.
    int longestRun() const {
        const wk::Image& image = *markers->labelImage(markers->labelControl());
        int best = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0, run = 0; x < image.width(); ++x) {
                // A fainter pixel ends the run, and run starts at 0 in each row. Alphas FF, 90,
                // 00, FF give runs 1, 2, 0, 1, so best is 2.
                run = (image.getPixel32(x, y) >> 24) >= 0x80 ? run + 1 : 0;
                best = std::max(best, run);
            }
        return best;
    }
};

// One table by focus usage and motion mode: what shows after the focus change and one tick.
TEST(HumanPlayerAssist, MarkersByFocusUsageAndMotionMode) {
    using F = FocusableGameObject;
    struct Row {
        const char* what;
        int usage;
        // Runs after the focus change and before the tick, because the handler works out its
        // markers in the tick.
        std::function<void(Aids&)> setUp;
        bool bJoints;
        const char* marker;  // "ball", "arrow", "circle" or none
    };
    const auto none = [](Aids&) {};
    const Row rows[] = {
        {"nobody's", F::FOCUSUSAGE_NONE, none, false, nullptr},
        {"attention", F::FOCUSUSAGE_ATTENTION, none, true, nullptr},
        {"watched", F::FOCUSUSAGE_WATCH, none, false, nullptr},
        {"controlled", F::FOCUSUSAGE_CONTROL, none, false, nullptr},
        {"dragging joint 7", F::FOCUSUSAGE_CONTROL, [](Aids& a) { a.assist().requestShowJoint(7); }, true, "ball"},
        {"moving the joint", F::FOCUSUSAGE_CONTROL, [](Aids& a) { a.jack->humanPlayerMotionHandler()->moveJoint(-1); }, true, "arrow"},
        {"turning the joint", F::FOCUSUSAGE_CONTROL, [](Aids& a) { a.jack->humanPlayerMotionHandler()->rotateJoint(-1); }, true,
         "circle"},
    };
    for (const Row& row : rows) {
        // A new world for each row keeps the motion mode and markers of one row from reaching the
        // next.
        Aids a;
        ASSERT_TRUE(a.jw.bLoaded);
        ASSERT_TRUE(a.markers->cross3DArrow() && a.markers->cross3DCircle());
        a.focus(row.usage);
        row.setUp(a);
        a.assist().actOnTimeTick();
        EXPECT_EQ(a.assist().jointsMesh()->visible(), row.bJoints) << row.what;
        // A null marker becomes a string that equals none of the three names, so such a row
        // expects all three markers to be off. Every row checks every marker, which also catches
        // one that is shown in addition to the expected one.
        const std::string m = row.marker ? row.marker : "";
        const int ctrl = a.jack->humanPlayerMotionHandler()->currentCtrlJointIndex();
        EXPECT_EQ(a.on(a.markers->crystal3DBall(), 7), m == "ball") << row.what;
        EXPECT_EQ(a.on(a.markers->cross3DArrow(), ctrl), m == "arrow") << row.what;
        EXPECT_EQ(a.on(a.markers->cross3DCircle(), ctrl), m == "circle") << row.what;
        EXPECT_TRUE(a.off(a.markers->signPost())) << row.what;
        if (m == "arrow") {
            // With PositionOnly the arrows follow the place of the joint but not its turning.
            // Their own rotation is the heading of the body, here the 45 degrees from the fixture.
            EXPECT_EQ(a.markers->cross3DArrow()->parentMode(), wk::ParentMode::PositionOnly);
            EXPECT_EQ(a.markers->cross3DArrow()->rotation(), glm::dvec3(0, 45, 0));
        }
    }
}

TEST(HumanPlayerAssist, TheBallLastsForTheDragAndTheArrowTurnsIntoTheCircle) {
    Aids a;
    ASSERT_TRUE(a.jw.bLoaded);
    a.focus(FocusableGameObject::FOCUSUSAGE_CONTROL);
    for (int frame = 0; frame < 3; ++frame) {
        // A request holds for one tick only, so a drag has to repeat it before each tick.
        a.assist().requestShowJoint(3);
        a.assist().actOnTimeTick();
        EXPECT_TRUE(a.on(a.markers->crystal3DBall(), 3)) << frame;
        EXPECT_TRUE(a.assist().jointsMesh()->visible()) << frame;
    }
    a.assist().actOnTimeTick();  // the drag ended
    EXPECT_TRUE(a.off(a.markers->crystal3DBall()));
    EXPECT_FALSE(a.assist().jointsMesh()->visible());

    HumanPlayerMotionHandler& motion = *a.jack->humanPlayerMotionHandler();
    motion.moveJoint(-1);
    a.assist().actOnTimeTick();
    const int ctrl = motion.currentCtrlJointIndex();
    EXPECT_TRUE(a.on(a.markers->cross3DArrow(), ctrl));
    // A later turn of the body does not turn the arrows again.
    a.jack->bodyMesh()->setRotation({0, 90, 0});
    a.assist().actOnTimeTick();
    // The body now stands at 90 degrees and the arrows still at 45: the heading is taken when the
    // arrows are put on, not at each tick.
    EXPECT_EQ(a.markers->cross3DArrow()->rotation(), glm::dvec3(0, 45, 0));
    motion.rotateJoint(-1);
    a.assist().actOnTimeTick();
    EXPECT_TRUE(a.off(a.markers->cross3DArrow()));
    EXPECT_TRUE(a.on(a.markers->cross3DCircle(), motion.currentCtrlJointIndex()));
    // Losing control takes every marker off.
    a.focus(FocusableGameObject::FOCUSUSAGE_NONE);
    // No tick has run since the focus change, so the markers must come off in the focus
    // notification itself.
    EXPECT_TRUE(a.off(a.markers->cross3DCircle()));
    EXPECT_FALSE(a.assist().jointsMesh()->visible());
}

TEST(HumanPlayerAssist, ControlTagIsUnderlinedGreenDetachedAndBlueAttached) {
    Aids a;
    ASSERT_TRUE(a.jw.bLoaded);
    // Writes the tag directly to get a baseline. It has to be measured before the handler's tick
    // writes its own version into the same label.
    a.markers->writeLabel(a.markers->labelControl(), a.jack->nickName(), 0x00FF00, false);
    const int plainRun = a.longestRun();  // the same name not underlined
    a.focus(FocusableGameObject::FOCUSUSAGE_CONTROL);
    a.assist().actOnTimeTick();
    EXPECT_TRUE(a.tagHas(0x00FF00));
    EXPECT_FALSE(a.tagHas(0x0000FF));
    // Letters have horizontal strokes of their own, so any run would prove nothing. With a plain
    // run of 10, the tag needs at least 15.
    EXPECT_GT(a.longestRun(), plainRun + 4) << plainRun;
    a.jack->humanPlayerInputHandler()->setAttachControl();
    a.assist().actOnTimeTick();
    EXPECT_TRUE(a.tagHas(0x0000FF));
    // skip
    EXPECT_FALSE(a.tagHas(0x00FF00));
}

// The sign post stands on the target from the tick the walk takes effect and goes in the tick
// it ends.
TEST(HumanPlayerAssist, SignPostMarksTheWalkTarget) {
    Aids a;
    ASSERT_TRUE(a.jw.bLoaded);
    // The floor holds both the start (100, 0, 50) and the target (400, 0, 300), a walk of about
    // 390 units.
    PathFloor floor{a.jw.level(), -2000, 2000, -2000, 2000, 0};
    a.focus(FocusableGameObject::FOCUSUSAGE_CONTROL);
    for (int i = 0; i < 3; ++i) a.jw.w.stage.step();
    // The words below spell out the same point, so the two must be changed together.
    const glm::dvec3 target(400, 0, 300);
    const std::string words = "[move to]400,0,300";
    a.jack->handleWords(&words);
    EXPECT_TRUE(a.off(a.markers->signPost()));  // not before the tick
    int ticks = 0;
    // The kept words tell whether the walk is still on; null means nothing is kept. Searching
    // backwards from position 0 makes rfind a plain test for the prefix.
    auto walking = [&] {
        const std::string* w = a.jack->humanPlayerInputHandler()->keepOnWords();
        return w && w->rfind(Keyword::Move_To_, 0) == 0;
    };
    // The limit turns a walk that never ends into a failed assertion below instead of a hanging
    // test.
    while (walking() && ticks < 3000) {
        a.jw.w.stage.step();
        ++ticks;
        // Asked again because this very step may have ended the walk, and then the post is already
        // gone.
        if (walking()) {
            // The post hangs on the moving body, yet its scene position must stay at the target
            // throughout the walk.
            ASSERT_TRUE(a.on(a.markers->signPost(), -1)) << ticks;
            const glm::dvec3 at = a.markers->signPost()->scenePosition();
            EXPECT_NEAR(glm::length(at - target), 0.0, 1e-6) << ticks;
        }
    }
    // A walk that never started would skip the loop and its checks, so a minimum of ticks is
    // required.
    ASSERT_GT(ticks, 5);
    ASSERT_LT(ticks, 3000);
    EXPECT_TRUE(a.off(a.markers->signPost()));
}

TEST(HumanPlayerAssist, ADeadHumansMarkersServeAnother) {
    Aids a;
    ASSERT_TRUE(a.jw.bLoaded);
    TestJack& other = a.jw.jack("Other");
    a.focus(FocusableGameObject::FOCUSUSAGE_CONTROL);
    a.jack->humanPlayerMotionHandler()->rotateJoint(-1);
    a.assist().requestShowJoint(5);
    a.assist().actOnTimeTick();
    ASSERT_TRUE(a.on(a.markers->cross3DCircle(), a.jack->humanPlayerMotionHandler()->currentCtrlJointIndex()));
    ASSERT_EQ(a.markers->labelControl()->parent(), a.jack->bodyMesh());
    a.jack->actOnDeath();
    // Checked straight after the death with no tick between, so actOnDeath itself has to release
    // the shared meshes.
    for (wk::Mesh* m : {a.markers->cross3DCircle(), a.markers->labelControl(), a.markers->crystal3DBall()})
        EXPECT_NE(m->parent(), a.jack->bodyMesh());

    a.spirit->setRef_ControlFGOName("Other");
    // The helper focus() only ever names Jack, so the other human's focus is set by hand here.
    other.notifyCheckFocusUsage();
    other.humanPlayerMotionHandler()->rotateJoint(-1);
    other.humanPlayerAssistHandler()->actOnTimeTick();
    EXPECT_EQ(a.markers->cross3DCircle()->parent(), other.bodyMesh());
    EXPECT_EQ(a.markers->labelControl()->parent(), other.bodyMesh());
}

}  // namespace
