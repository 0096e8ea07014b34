/*
 * Simulates taps on the level view and checks the command words they turn into. The fixture
 * projects a joint or scene point to a view pixel, places the pad's click there and lets Jack
 * handle the poke; the words then come back from the say manager. The same pixel can give
 * different words depending on who is controlled or attended to, whether control is attached and
 * which joint mode is on, so each row builds a fresh fixture and sets its state before it taps.
 */
#include "HumanPlayerTestSupport.h"

#include "obj/player/script/human/HumanPlayerMotionHandler.h"
#include "obj/player/script/human/IHumanPlayerInputHandler.h"
#include "obj/player/script/human/animators/HumanPlayerSkeletonAnimator.h"
#include "obj/player/spirit/SpiritPlayer.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Primitives.h"
#include "say/GameSayManager.h"
#include "say/Keyword.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace humantest;

// Jack at the origin, another human 200 to his left, a ground plate owned by a plain object,
// and the level's camera 400 in front of them.
struct Taps {
    JackWorld jw;
    TestJack* jack = nullptr;
    TestJack* other = nullptr;
    GameObject* groundOwner = nullptr;
    // Declared before the mesh that keeps a raw pointer to it: members are destroyed in reverse
    // order, so the mesh goes first.
    std::unique_ptr<wk::Geometry> plate = wk::Primitives::cube(2000, 2, 2000);
    std::unique_ptr<wk::Mesh> ground;

    Taps() {
        jack = &jw.jack("Jack");
        other = &jw.jack("Other", [](TestJack&) {});
        other->bodyMesh()->setPosition({200, 0, 0});
        groundOwner = jw.w.human("Ground");
        ground = std::make_unique<wk::Mesh>(plate.get(), nullptr, nullptr, groundOwner);
        // The plate is 2 thick and centred at -1, which puts its upper face at height 0.
        ground->setPosition({0, -1, 0});
        jw.level().scene().attach(*ground);
        jw.level().setViewSize(400, 300);
        wk::Camera& camera = jw.level().camera();
        camera.setAspectRatio(400.0 / 300.0);
        camera.setPosition({0, 100, -400});
        camera.lookAt({0, 100, 0});
        // Both need a pose before joint positions can be projected and tapped.
        for (TestJack* h : {jack, other}) h->skeletonAnimator()->anim_BaseClip("anim_human_stand", 1.0);
        jw.level().gameObjectManager()->getSpiritPlayer()->setRef_ControlFGOName("Jack");
    }
    glm::dvec2 pixelOf(TestJack& h, int joint) {
        glm::dvec3 p;
        h.skeletonAnimator()->getSceneSkeletonTranslation(joint, *h.bodyMesh(), p);
        return pixelOf(p);
    }
    // Maps projected coordinates from -1..1 to the 400 by 300 view, so (0, 0) becomes (200, 150).
    // The vertical axis is not flipped: -1 is pixel row 0. The factors are half the view size set
    // in the constructor and must change with it.
    glm::dvec2 pixelOf(const glm::dvec3& p) {
        const glm::dvec3 ndc = jw.level().camera().project(p);
        return {(1 + ndc.x) * 200, (1 + ndc.y) * 150};
    }
    // The words a tap at a view pixel sets for this frame; "none" for none.
    std::string tap(const glm::dvec2& at) {
        // The pad holds positions outside the view's own frame, so the level's offset is added.
        // The click must be in place and the input words updated before the poke, whose result is
        // read right after it.
        jw.w.game.pad().clickX = at.x + jw.level().x();
        jw.w.game.pad().clickY = at.y + jw.level().y();
        jw.level().gameSayManager()->updateInputWords(nullptr);
        EXPECT_TRUE(jack->handleGamePoke());
        const std::string* words = jw.level().gameSayManager()->inputWords();
        return words ? *words : "none";
    }
};

TEST(HumanPlayerTaps, OneTablePerMotionMode) {
    // The pixel is a function because it depends on joints and camera of a fixture that does not
    // exist until the row runs.
    struct Row {
        const char* name;
        std::function<void(Taps&)> setUp;
        std::function<glm::dvec2(Taps&)> at;
        std::function<std::string(Taps&)> expected;
    };
    const auto none = [](Taps&) {};
    // Passing -1 names no joint; the rows below show that the right hand, joint 11, is then the
    // current one. The same holds for the rotating mode on the next line.
    const auto ik = [](Taps& t) { t.jack->humanPlayerMotionHandler()->moveJoint(-1); };
    const auto fk = [](Taps& t) { t.jack->humanPlayerMotionHandler()->rotateJoint(-1); };
    const auto chest = [](Taps& t) { return t.pixelOf(*t.jack, 3); };
    const auto lhand = [](Taps& t) { return t.pixelOf(*t.jack, 7); };
    const auto rhand = [](Taps& t) { return t.pixelOf(*t.jack, 11); };
    const auto base = [](Taps& t) { return t.pixelOf(*t.jack, 0); };
    const auto far = [](Taps& t) { return t.pixelOf(glm::dvec3(-600, 0, 300)); };
    const auto sky = [](Taps&) { return glm::dvec2(200, 5); };
    const auto text = [](const char* s) { return [s](Taps&) { return std::string(s); }; };
    // Without a joint mode the tap picks whom to attach to, attend to or control. In a joint mode
    // a different joint is taken in the same mode, while the current joint switches between moving
    // and rotating. Base resets in both the plain and the IK table.
    const Row rows[] = {
        {"self, detached", none, chest, text("[attach]")},
        {"self, attached", [](Taps& t) { t.jack->humanPlayerInputHandler()->setAttachControl(); }, chest, text("[detach]")},
        {"another focusable", none, [](Taps& t) { return t.pixelOf(*t.other, 3); }, text("[attention]Other")},
        {"the attention target", [](Taps& t) { t.jw.level().gameObjectManager()->getSpiritPlayer()->setRef_AttentionFGOName("Other"); },
         [](Taps& t) { return t.pixelOf(*t.other, 3); }, text("[control]Other")},
        {"Base", none, base, text("[reset]")},
        {"nothing", none, sky, text("none")},
        {"IK: another joint", ik, lhand, text("[move joint]LHand")},
        {"IK: the current joint", ik, rhand, text("[rotate joint]RHand")},
        {"IK: Base", ik, base, text("[reset]")},
        {"IK: no joint", ik, far, text("[reset joint]RHand")},
        {"FK: another joint", fk, lhand, text("[rotate joint]LHand")},
        {"FK: the current joint", fk, rhand, text("[move joint]RHand")},
    };
    for (const Row& r : rows) {
        Taps t;
        // Must run before the pixel is computed, since entering a joint mode may change the pose
        // being projected.
        r.setUp(t);
        EXPECT_EQ(t.tap(r.at(t)), r.expected(t)) << r.name;
    }
}

// A tap on the ground gives "[move to]" with the hit point, which reads back as the same numbers.
TEST(HumanPlayerTaps, GroundTapReadsBackToTheSamePoint) {
    Taps t;
    const std::string words = t.tap(t.pixelOf(glm::dvec3(-600, 0, 300)));
    // A search limited to position 0 is a starts-with test.
    ASSERT_EQ(words.rfind(Keyword::Move_To_, 0), 0u) << words;
    const std::vector<std::string> parts = Keyword::splitList(Keyword::getKeywordParam(words));
    ASSERT_EQ(parts.size(), 3u);
    wk::PickResult pick;
    // The pad still holds the click, so this repeats the pick and gives the hit point to compare
    // with. The equality is exact: the number text must carry enough digits to read back as the
    // same double.
    ASSERT_TRUE(t.jw.level().getViewClickCollision(pick));
    EXPECT_EQ(Keyword::readNumber(parts[0]), pick.scenePosition.x);
    EXPECT_EQ(Keyword::readNumber(parts[1]), pick.scenePosition.y);
    EXPECT_EQ(Keyword::readNumber(parts[2]), pick.scenePosition.z);
    EXPECT_NEAR(pick.scenePosition.y, 0, 1e-6);
}

}  // namespace
