#include "HumanPlayerTestSupport.h"

#include "obj/player/script/human/HumanPlayerCameraHandler.h"
#include "obj/player/script/human/HumanPlayerFaceHandler.h"
#include "obj/player/script/human/HumanPlayerMotionHandler.h"
#include "obj/player/script/human/IHumanPlayerInputHandler.h"
#include "obj/player/script/human/animators/HumanPlayerSkeletonAnimator.h"
#include "obj/player/spirit/CameraMovementController.h"
#include "obj/player/spirit/SpiritPlayer.h"
#include "platform/display/Matrix2D.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Scene.h"
#include "say/GameSayManager.h"
#include "say/Keyword.h"
#include "script/GameInputScript.h"
#include "script/GameScriptManager.h"

#include <gtest/gtest.h>

namespace {

using namespace humantest;

constexpr int I = GameInputScript::KeyIndex_I;
constexpr int K = GameInputScript::KeyIndex_K;

void expectNear(const glm::dvec3& a, const glm::dvec3& b, double tolerance, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// Jack turned and standing away from the origin, controlled with attached control, the level
// camera somewhere in front of him; taps are recorded into his key tracks as live keys are.
struct Views {
    JackWorld jw;
    TestJack* jack = nullptr;
    HumanPlayerCameraHandler* handler = nullptr;
    double h = 0;

    Views() {
        jack = &jw.jack("Jack");
        jack->bodyMesh()->setPosition({300, 20, -100});
        jack->bodyMesh()->setRotation({0, 30, 0});
        jack->skeletonAnimator()->anim_BaseClip("anim_human_stand", 1.0);
        handler = jack->humanPlayerCameraHandler();
        h = jack->hipLength();
        camera().setPosition({0, 150, -500});
        camera().lookAt({300, 100, -100});
        jw.level().gameObjectManager()->getSpiritPlayer()->setRef_ControlFGOName("Jack");
        jack->notifyCheckFocusUsage();
    }
    wk::Camera& camera() { return jw.level().camera(); }
    void attach() {
        const std::string words = Keyword::Attach_Control;
        jw.level().gameSayManager()->updateInputWords(&words);
        jack->handleInputWords();
        jack->actOnTimeTick();
    }
    // One camera tick at the next level time with these keys held.
    void tick(bool bI = false, bool bK = false) {
        jw.level().setLevelTimeForTest(jw.level().levelTime() + GameLevel::FRAME_DELTA_TIME);
        std::array<int, GameInputScript::KEY_COUNT> held{};
        held[I] = bI;
        held[K] = bK;
        jw.level().gameScriptManager()->updateInputScriptForOptForNow("Jack", held);
        handler->actOnTimeTick();
    }
    // Keys down for one tick and up at the next, which reads the tap.
    void tap(bool bI, bool bK) {
        tick(bI, bK);
        tick();
    }
    glm::dvec3 joint(int j) {
        glm::dvec3 p;
        jack->skeletonAnimator()->getSceneSkeletonTranslation(j, *jack->bodyMesh(), p);
        return p;
    }
};

TEST(HumanPlayerCamera, AttachingKeepsTheCameraWhereItIsAndDetachingGivesItBack) {
    Views v;
    ASSERT_TRUE(v.jw.bLoaded);
    const glm::dvec3 before = v.camera().scenePosition();
    v.attach();
    ASSERT_EQ(v.jack->humanPlayerInputHandler()->controlMode(), IHumanPlayerInputHandler::CONTROLMODE_ATTACH);
    EXPECT_EQ(v.camera().parent(), v.jack->bodyMesh());
    EXPECT_EQ(v.camera().parentJoint(), 0);
    expectNear(v.camera().scenePosition(), before, 1e-6, "attached");
    // Riding: the body walks on and the camera with it.
    v.jack->bodyMesh()->setPosition({310, 20, -100});
    expectNear(v.camera().scenePosition(), before + glm::dvec3(10, 0, 0), 1e-6, "riding");
    v.tap(true, false);
    const glm::dvec3 atView = v.camera().scenePosition();
    v.jack->humanPlayerInputHandler()->setDetachControl();
    EXPECT_EQ(v.camera().parent(), &v.jw.level().scene());
    expectNear(v.camera().scenePosition(), atView, 1e-6, "detached");
    EXPECT_EQ(v.camera().nearPlane(), 24);
}

// "[control]" alone gives detached control: the keys fly the camera, which stays in the scene and
// does not ride the body. The front view put there by "[switch view]" looks back at him upright,
// also after the spirit's camera clears its roll; attached, the camera rides along.
TEST(HumanPlayerCamera, DetachedControlLeavesTheCameraInTheSceneAndTheFrontViewUpright) {
    Views v;
    ASSERT_TRUE(v.jw.bLoaded);
    ASSERT_EQ(v.jack->humanPlayerInputHandler()->controlMode(), IHumanPlayerInputHandler::CONTROLMODE_DETACH);
    v.tick();
    EXPECT_EQ(v.camera().parent(), &v.jw.level().scene());
    EXPECT_EQ(v.camera().parentJoint(), -1);
    const glm::dvec3 before = v.camera().scenePosition();
    v.jack->bodyMesh()->setPosition({400, 20, -100});
    v.tick();
    expectNear(v.camera().scenePosition(), before, 1e-9, "not riding while detached");

    for (double yaw : {0.0, 30.0, 100.0, 180.0}) {
        v.jack->bodyMesh()->setRotation({0, yaw, 0});
        const std::string words = Keyword::Switch_FOV;
        v.jack->handleWords(&words);
        ASSERT_EQ(v.handler->viewModeBase(), 0);
        v.tick();
        EXPECT_EQ(v.camera().parent(), &v.jw.level().scene()) << yaw;
        v.jw.level().gameObjectManager()->getSpiritPlayer()->cameraMovementController()->normaliseRoll();
        const glm::dmat4& m = v.camera().sceneTransform();
        const glm::dvec3 target(v.jack->bodyMesh()->sceneTransform() * glm::dvec4(0, v.h, 0, 1));
        const glm::dvec3 spot(v.jack->bodyMesh()->sceneTransform() * glm::dvec4(0, 1.25 * v.h, 2.75 * v.h, 1));
        expectNear(v.camera().scenePosition(), spot, 1e-6, "in front of him");
        const glm::dvec3 ahead = glm::normalize(glm::dvec3(m * glm::dvec4(0, 0, 1, 0)));
        EXPECT_NEAR(glm::dot(ahead, glm::normalize(target - spot)), 1.0, 1e-9) << "facing him at yaw " << yaw;
        EXPECT_GT(glm::dvec3(m * glm::dvec4(0, 1, 0, 0)).y, 0.9) << "upright at yaw " << yaw;
    }

    v.attach();
    const glm::dvec3 attached = v.camera().scenePosition();
    EXPECT_EQ(v.camera().parent(), v.jack->bodyMesh());
    v.jack->bodyMesh()->setPosition({450, 20, -100});
    v.tick();
    expectNear(v.camera().scenePosition(), attached + glm::dvec3(50, 0, 0), 1e-6, "riding while attached");
}

// One table of taps: the first after attaching only snaps to view 0; I steps forwards, K back,
// both at once keep the index; while posing the eight joint views step the same way.
TEST(HumanPlayerCamera, TapsStepTheViewPoints) {
    Views v;
    ASSERT_TRUE(v.jw.bLoaded);
    v.attach();
    HumanPlayerMotionHandler& motion = *v.jack->humanPlayerMotionHandler();
    const struct Step {
        const char* what;
        bool bI, bK;
        int base, joint;
        int cameraJoint;
    } steps[] = {
        {"first I snaps", true, false, 0, 0, 0}, {"I", true, false, 1, 0, 13}, {"I", true, false, 2, 0, 13},
        {"I", true, false, 3, 0, 13},           {"I", true, false, 4, 0, 0},   {"I", true, false, 0, 0, 0},
        {"K", false, true, 4, 0, 0},            {"K", false, true, 3, 0, 13},  {"K", false, true, 2, 0, 13},
        {"K", false, true, 1, 0, 13},           {"K", false, true, 0, 0, 0},   {"I and K", true, true, 0, 0, 0},
    };
    for (const Step& s : steps) {
        v.tap(s.bI, s.bK);
        EXPECT_EQ(v.handler->viewModeBase(), s.base) << s.what;
        EXPECT_EQ(v.camera().parentJoint(), s.cameraJoint) << s.what << " to " << s.base;
        EXPECT_EQ(v.camera().nearPlane(), s.cameraJoint == 13 ? 32 : 24) << s.what << " to " << s.base;
    }
    // View 0 in joint 0's frame, looking at (0, H, 0).
    expectNear(v.camera().position(), {0, 1.25 * v.h, 2.75 * v.h}, 1e-9, "view 0");

    motion.moveJoint(-1);
    ASSERT_EQ(motion.motionMode(), HumanPlayerMotionHandler::MOTIONMODE_IK);
    v.tap(true, false);  // from a base view: only to joint view 0
    EXPECT_EQ(v.handler->viewModeJoint(), 0);
    for (int i = 1; i <= 8; ++i) {
        v.tap(true, false);
        EXPECT_EQ(v.handler->viewModeJoint(), i % 8) << "I " << i;
    }
    v.tap(false, true);
    EXPECT_EQ(v.handler->viewModeJoint(), 7);
    // The joint view stands r above the control joint and looks at it.
    const glm::dvec3 hand = v.joint(motion.currentCtrlJointIndex());
    const double r = 1.5 * v.h;
    EXPECT_NEAR(v.camera().scenePosition().y - hand.y, r, 1e-6);
    const glm::dvec3 ahead = glm::dvec3(v.camera().sceneTransform() * glm::dvec4(0, 0, 1, 0));
    const glm::dvec3 toHand = glm::normalize(hand - v.camera().scenePosition());
    EXPECT_NEAR(glm::dot(glm::normalize(ahead), toHand), 1.0, 1e-9);
    v.tap(false, true);
    EXPECT_EQ(v.handler->viewModeJoint(), 6);
    motion.activateBody();
    v.tap(true, false);  // back in base mode the base index was kept
    EXPECT_EQ(v.handler->viewModeBase(), 0);
}

TEST(HumanPlayerCamera, AfterADragOneTapOnlyRestoresAndAHeadViewLetsGo) {
    Views v;
    ASSERT_TRUE(v.jw.bLoaded);
    v.attach();
    v.tap(true, false);
    v.camera().setPosition({50, 70, 90});  // a drag
    v.tap(true, false);
    EXPECT_EQ(v.handler->viewModeBase(), 0);
    expectNear(v.camera().position(), {0, 1.25 * v.h, 2.75 * v.h}, 1e-9, "restored");

    v.tap(true, false);
    ASSERT_EQ(v.handler->viewModeBase(), 1);
    // Each tick sits it back on the head at the view's pitch along the body's heading.
    expectNear(v.camera().scenePosition(), v.joint(13), 1e-6, "head");
    const glm::dvec3 ahead = glm::normalize(glm::dvec3(v.camera().sceneTransform() * glm::dvec4(0, 0, 1, 0)));
    EXPECT_NEAR(std::asin(-ahead.y), glm::radians(40.0), 1e-6);
    EXPECT_NEAR(std::atan2(ahead.x, ahead.z), glm::radians(30.0), 1e-6);
    v.camera().setPosition({0.5, -0.5, 0.5});  // within 1: still the head view
    v.tick();
    EXPECT_EQ(v.camera().parentJoint(), 13);
    EXPECT_EQ(v.camera().position(), glm::dvec3(0.0));
    v.camera().setPosition({0, 0, 1.5});  // dragged away
    const glm::dvec3 dragged = v.camera().scenePosition();
    v.tick();
    EXPECT_EQ(v.camera().parent(), v.jack->bodyMesh());
    EXPECT_EQ(v.camera().parentJoint(), 0);
    EXPECT_EQ(v.camera().nearPlane(), 24);
    expectNear(v.camera().scenePosition(), dragged, 1e-6, "left where dragged");
}

TEST(HumanPlayerCamera, FocusPositionsByViewAndMode) {
    Views v;
    ASSERT_TRUE(v.jw.bLoaded);
    v.attach();
    HumanPlayerMotionHandler& motion = *v.jack->humanPlayerMotionHandler();
    glm::dvec3 pos;
    const struct Row {
        const char* what;
        int baseView;
        int mode;  // 0 base, 1 posing
        int joint;
    } rows[] = {{"view 0", 0, 0, 14}, {"view 0 posing", 0, 1, 14}, {"view 2", 2, 0, 1}, {"view 2 posing", 2, 1, 11}};
    for (const Row& r : rows) {
        v.handler->viewModeBaseTo(r.baseView);
        if (r.mode) motion.rotateJoint(-1);
        else motion.activateBody();
        v.jack->populateFocusPosition(pos);
        expectNear(pos, v.joint(r.joint), 1e-9, r.what);
    }
}

// The face framing: the width candidate equals the face's width spanning the rectangle's, and
// a divisor of 0 is taken as 0.001.
TEST(HumanPlayerCamera, FaceFramingDistances) {
    const glm::dvec3 hi(10, 12, 8), lo(-10, -14, -2);
    const double f = 1.7320508, cx = 400, cy = 240;
    double x = 0, z = 0;
    {  // a tall rectangle right of the centre: the width decides
        const wk::Rect2D r{500, 40, 100, 400};
        HumanPlayerCameraHandler::faceFraming(cx, cy, r, hi, lo, f, x, z);
        EXPECT_NEAR(z, (hi.x - lo.x) * cy * f / r.width, 1e-9);
        const double k = (r.x - cx) / (r.x + r.width - cx);
        EXPECT_NEAR(x, (k * hi.x - lo.x) / (1 - k), 1e-9);
    }
    {  // a wide, low one: the top decides
        const wk::Rect2D r{0, 200, 800, 200};
        HumanPlayerCameraHandler::faceFraming(cx, cy, r, hi, lo, f, x, z);
        EXPECT_NEAR(z, hi.y * cy / (cy - r.y) * f, 1e-9);
    }
    {  // its top edge on the centre line
        const wk::Rect2D r{500, 240, 100, 100};
        HumanPlayerCameraHandler::faceFraming(cx, cy, r, hi, lo, f, x, z);
        EXPECT_NEAR(z, hi.y * cy / 0.001 * f, 1e-6);
    }
    {  // the rectangle's right edge on the centre line: k's divisor
        const wk::Rect2D r{300, 40, 100, 400};
        HumanPlayerCameraHandler::faceFraming(cx, cy, r, hi, lo, f, x, z);
        EXPECT_TRUE(std::isfinite(x) && std::isfinite(z));
    }
}

// Start, layout and completion in the tool's order: the camera stands in front of the face and
// looks back at it while it keeps hanging where it hung; completion puts it back.
TEST(HumanPlayerCamera, FaceProjectionFramesTheFaceAndRestores) {
    Views v;
    ASSERT_TRUE(v.jw.bLoaded);
    v.attach();
    v.tap(true, false);
    const glm::dmat4 local = v.camera().localTransform();
    v.jack->notifyCustomMatStart();
    EXPECT_TRUE(v.handler->bFocusInFace());
    v.jack->notifyCustomMatLayout();
    EXPECT_EQ(v.camera().parent(), v.jack->bodyMesh());
    EXPECT_EQ(v.camera().parentJoint(), 0);
    EXPECT_EQ(v.camera().nearPlane(), 4);

    const wk::Mesh& face = *v.jack->humanPlayerFaceHandler()->faceMesh();
    const wk::Stage& stage = v.jw.level().game()->stage();
    double x = 0, z = 0;
    HumanPlayerCameraHandler::faceFraming(stage.width() / 2.0, stage.height() / 2.0,
                                          v.jw.level().gameMaterialManager()->computeCustomingReferenceRect(), face.bounds().max(),
                                          face.bounds().min(), v.camera().focalLength(), x, z);
    const glm::dvec3 expected = glm::dvec3(face.sceneTransform() * glm::dvec4(x, 0, z + face.bounds().max().z, 1));
    expectNear(v.camera().scenePosition(), expected, 1e-6, "in front of the face");
    const glm::dvec3 ahead = glm::normalize(glm::dvec3(v.camera().sceneTransform() * glm::dvec4(0, 0, 1, 0)));
    const glm::dvec3 faceAhead = glm::normalize(glm::dvec3(face.sceneTransform() * glm::dvec4(0, 0, 1, 0)));
    EXPECT_NEAR(glm::dot(ahead, faceAhead), -1.0, 1e-9);
    glm::dvec3 focus;
    v.jack->populateFocusPosition(focus);
    expectNear(focus, glm::dvec3(face.sceneTransform() * glm::dvec4(x, 0, 0, 1)), 1e-6, "face focus");

    v.jack->notifyCustomMatCompleted(true);
    EXPECT_FALSE(v.handler->bFocusInFace());
    const glm::dmat4 back = v.camera().localTransform();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(back[c][r], local[c][r], 1e-9);
}

TEST(HumanPlayerCamera, WatchedHumansCarryTheCameraOthersAndTheDeadGiveItBack) {
    Views v;
    ASSERT_TRUE(v.jw.bLoaded);
    SpiritPlayer& spirit = *v.jw.level().gameObjectManager()->getSpiritPlayer();
    spirit.setRef_ControlFGOName("");
    v.jack->notifyCheckFocusUsage();
    spirit.setRef_WatchFGOName("Jack");
    v.jack->notifyCheckFocusUsage();
    ASSERT_EQ(v.jack->focusUsage(), FocusableGameObject::FOCUSUSAGE_WATCH);
    EXPECT_EQ(v.camera().parent(), v.jack->bodyMesh());
    EXPECT_EQ(v.camera().parentJoint(), 0);
    spirit.setRef_WatchFGOName("");
    v.jack->notifyCheckFocusUsage();
    EXPECT_EQ(v.camera().parent(), &v.jw.level().scene());
    // A human that dies carrying the camera leaves it in the scene where it was.
    spirit.setRef_WatchFGOName("Jack");
    v.jack->notifyCheckFocusUsage();
    const glm::dvec3 at = v.camera().scenePosition();
    v.jack->actOnDeath();
    EXPECT_EQ(v.camera().parent(), &v.jw.level().scene());
    expectNear(v.camera().scenePosition(), at, 1e-6, "after the death");
}

// The word steps the view as a tap does, for a human under no control too (replays run it).
TEST(HumanPlayerCamera, SwitchViewWordStepsLikeATap) {
    Views v;
    ASSERT_TRUE(v.jw.bLoaded);
    v.jw.level().gameObjectManager()->getSpiritPlayer()->setRef_ControlFGOName("");
    v.jack->notifyCheckFocusUsage();
    const std::string words = Keyword::Switch_FOV;
    v.jack->handleWords(&words);
    EXPECT_EQ(v.handler->viewModeBase(), 0);
    EXPECT_EQ(v.camera().parent(), v.jack->bodyMesh());
    v.jack->handleWords(&words);
    EXPECT_EQ(v.handler->viewModeBase(), 1);
    EXPECT_EQ(v.camera().parentJoint(), 13);
    v.jack->humanPlayerMotionHandler()->rotateJoint(-1);
    v.jack->handleWords(&words);
    v.jack->handleWords(&words);
    EXPECT_EQ(v.handler->viewModeJoint(), 1);
}

}  // namespace
