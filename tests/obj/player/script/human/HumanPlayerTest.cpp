/*
 * Checks how a human is born and dies, and how rays hit his body. Most tests build a level with
 * the human's assets, create a test human whose hooks can be made to fail, and inspect what birth
 * left on him: sizes scaled by hip length, collision spheres, attachments, tick order and the
 * custom setting. The setting tests put a file into the story's store before birth, because that
 * is when it is read. The pick tests recompute sphere hits by hand and compare them with the body
 * mesh's ray test.
 */
#include "HumanPlayerTestSupport.h"

#include "collision/GameCollisionManager.h"
#include "materials/CustomSetting.h"
#include "obj/player/script/ScriptPlayerMovementController.h"
#include "obj/player/script/human/HumanPlayerFaceHandler.h"
#include "obj/player/script/human/IHumanPlayerInputHandler.h"
#include "obj/player/script/human/animators/HumanPlayerSkeletonAnimator.h"
#include "obj/system/GameObjectManager.h"
#include "platform/collision/CollisionShape.h"
#include "platform/core/PlatformError.h"
#include "platform/scene/BoundingVolume.h"
#include "platform/scene/PickResult.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <glm/gtc/matrix_transform.hpp>

namespace {

using namespace humantest;

// Each row names one hook, either as failing outright (first string) or as returning too short a
// list (second string). Birth must throw, and the message must contain the hook's name.
TEST(HumanPlayerBirth, MissingHooksAndShortListsFailNamingTheHook) {
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"buildBodyGeometry_v", ""},      {"buildBodyMaterial_v", ""},   {"buildBodyMaterialSetting_v", ""},
        {"buildSkeleton", ""},            {"buildSkeletonPose", ""},     {"buildJointsGeometry", ""},
        {"buildFaceGeometry", ""},        {"", "buildBodyMaterial_v"},   {"", "buildBodyMaterialSetting_v"},
        {"", "buildBoneAttachStuffMaterial_v"}};
    for (const auto& [hook, shortList] : rows) {
        // Every row gets its own level, so a human left half born by one row cannot affect the
        // next.
        JackWorld jw;
        ASSERT_TRUE(jw.bLoaded);
        auto owned = std::make_unique<TestJack>("Jack", &jw.level());
        if (!hook.empty()) owned->failing.insert(hook);
        owned->shortList = shortList;
        // Taken before ownership moves to the object manager, because the unique_ptr is empty
        // afterwards.
        TestJack* raw = owned.get();
        ASSERT_TRUE(jw.level().gameObjectManager()->registerObject(std::move(owned)));
        try {
            raw->actOnBirth();
            ADD_FAILURE() << "born without " << hook << shortList;
        } catch (const wk::PlatformError& e) {
            EXPECT_NE(std::string(e.what()).find(hook.empty() ? shortList : hook), std::string::npos) << e.what();
        }
    }
}

TEST(HumanPlayerBirth, SizesSpheresShadowAndAttachments) {
    JackWorld jw;
    ASSERT_TRUE(jw.bLoaded);
    TestJack& jack = jw.jack("Jack");
    const double h = jack.hipLength();
    // With a hip length of 0 the products below would all be 0 and could match without meaning
    // anything.
    ASSERT_GT(h, 0.0);
    // Speeds and limits scale with hip length. At 100 this gives a walk of 2.5, a run of 3.5, a
    // turn rate of 150 and a vertical reach of 200 both up and down.
    EXPECT_DOUBLE_EQ(jack.walkSpeed, 0.025 * h);
    EXPECT_DOUBLE_EQ(jack.runSpeed, 0.035 * h);
    ScriptPlayerMovementController* mover = jack.playerMovementController();
    EXPECT_DOUBLE_EQ(mover->maxMoveVelocity(), 0.025 * h);
    EXPECT_DOUBLE_EQ(mover->maxRotateVelocity(), 1.5 * h);
    EXPECT_DOUBLE_EQ(mover->maxUp(), 2 * h);
    EXPECT_DOUBLE_EQ(mover->maxDown(), 2 * h);
    EXPECT_DOUBLE_EQ(mover->moveAcceleration(), 0.25 * h);
    EXPECT_DOUBLE_EQ(mover->rotateAcceleration(), 15 * h);
    EXPECT_DOUBLE_EQ(jack.mockShadowMesh()->scale().x, 0.618 * h);
    EXPECT_DOUBLE_EQ(jack.mockShadowMesh()->scale().z, 0.618 * h);
    EXPECT_EQ(jack.mockShadowMesh()->position(), glm::dvec3(0, 1, 0));
    EXPECT_EQ(jack.mockShadowMesh()->parent(), jack.bodyMesh());

    // Only joint 13 answers, so only its material hooks are asked, and one mesh follows the head.
    EXPECT_EQ(jack.attachAsked, std::vector<int>{13});
    ASSERT_EQ(jack.boneAttachMeshes().size(), 1u);
    EXPECT_EQ(jack.boneAttachMeshes()[0].first, 13);
    EXPECT_EQ(jack.boneAttachMeshes()[0].second->parentJoint(), 13);
    EXPECT_EQ(jack.boneAttachMeshes()[0].second->partCount(), 2u);
    EXPECT_EQ(jack.bodyMesh()->partCount(), 3u);

    // The list must hold the very elements the accessors return, in the order hip, left hand,
    // right hand. The hip element also serves as the blocking one, so changing its radius or
    // channel affects both uses.
    const auto& spheres = jack.bodyMesh()->attachments(wk::AttachmentList::CollisionSpheres);
    ASSERT_EQ(spheres.size(), 3u);
    EXPECT_EQ(spheres[0], jack.hipCollisionElement());
    EXPECT_EQ(spheres[1], jack.lHandCollisionElement());
    EXPECT_EQ(spheres[2], jack.rHandCollisionElement());
    EXPECT_EQ(jack.blockCollisionElement(), jack.hipCollisionElement());
    EXPECT_DOUBLE_EQ(jack.hipCollisionElement()->radius, 1.5 * jack.boneLength(2));
    EXPECT_EQ(jack.hipCollisionElement()->channel, 7u);
    // Both offsets come from each hand's own bone length and mirror each other in x. A bone of 10
    // gives 4, so the left centre is (-4, -1.8, 0) and the right one (4, -1.8, 0).
    const double lr = 0.4 * jack.boneLength(7), rr = 0.4 * jack.boneLength(11);
    EXPECT_EQ(jack.lHandCollisionElement()->centre, glm::dvec3(-lr, -0.45 * lr, 0));
    EXPECT_EQ(jack.rHandCollisionElement()->centre, glm::dvec3(rr, -0.45 * rr, 0));
    EXPECT_EQ(jack.lHandCollisionElement()->channel, 9u);
    EXPECT_EQ(jack.rHandCollisionElement()->channel, 9u);
    EXPECT_EQ(jack.bodyMesh()->bounds().kind(), wk::BoundingVolume::Kind::Sphere);
    EXPECT_DOUBLE_EQ(jack.bodyMesh()->bounds().radius(), 2 * h);
    EXPECT_EQ(jack.customAnimator(), jack.skeletonAnimator());
}

TEST(HumanPlayerBirth, LaterHumansTickFirstRightBehindTheSpirit) {
    JackWorld jw;
    ASSERT_TRUE(jw.bLoaded);
    TestJack& a = jw.jack("A");
    TestJack& b = jw.jack("B");
    TestJack& c = jw.jack("C");
    const auto& acting = jw.level().gameObjectManager()->getActingGameObject_v();
    // Guards the four indexed reads below; the list may hold more objects.
    ASSERT_GE(acting.size(), 4u);
    EXPECT_EQ(acting[0], jw.level().gameObjectManager()->getSpiritPlayer());
    // Each birth inserts the human at index 1, directly behind the spirit, which pushes the
    // earlier ones back and leaves them in reverse order of birth.
    EXPECT_EQ(acting[1], &c);
    EXPECT_EQ(acting[2], &b);
    EXPECT_EQ(acting[3], &a);
}

TEST(HumanPlayerBirth, SettingSources) {
    // Done once, ahead of the blocks that store a setting and read it back.
    CustomSetting::registerAliases();
    {  // fresh: the face defaults
        JackWorld jw;
        ASSERT_TRUE(jw.bLoaded);
        TestJack& jack = jw.jack("Jack");
        ASSERT_TRUE(jack.customSetting());
        EXPECT_TRUE(jack.customSetting()->bSupportFaceModel);
        EXPECT_FALSE(jack.customSetting()->bSupportAlpha);
        EXPECT_FALSE(jack.customSetting()->bSupportHoldModel);
        EXPECT_TRUE(jw.w.game.store().bytesOf("Jack_s.dat").empty());  // written only on OK
        // True means the dialog was given up and leaves the store empty; only the call with false
        // below writes the file.
        jack.notifyCustomMatCompleted(true);
        EXPECT_TRUE(jw.w.game.store().bytesOf("Jack_s.dat").empty());
        jack.customSetting()->faceKeyPoint(0) = {0.25, 0.75};
        jack.notifyCustomMatCompleted(false);
        EXPECT_FALSE(jw.w.game.store().bytesOf("Jack_s.dat").empty());
    }
    {  // stored in the story
        JackWorld jw;
        ASSERT_TRUE(jw.bLoaded);
        CustomSetting stored;
        stored.bSupportAlpha = true;
        stored.faceKeyPoint(3) = {0.125, 0.5};
        // Has to be stored before the human is created, under his name followed by _s.dat, or
        // birth would not find it.
        jw.w.game.store().saveObject(stored.toAmf(), "Jack_s.dat");
        TestJack& jack = jw.jack("Jack");
        EXPECT_TRUE(jack.customSetting()->bSupportAlpha);
        EXPECT_DOUBLE_EQ(jack.customSetting()->faceKeyPoint(3).x, 0.125);
    }
    {  // unreadable: born with the defaults, the file left as it was
        JackWorld jw;
        ASSERT_TRUE(jw.bLoaded);
        jw.w.game.store().saveObject(wk::Bytes(std::vector<std::uint8_t>{0x0A, 0xFF, 0x01}), "Jack_s.dat");
        // Kept for the comparison at the end: falling back to defaults must not overwrite a file
        // that could not be read.
        const auto before = jw.w.game.store().bytesOf("Jack_s.dat");
        TestJack& jack = jw.jack("Jack");
        EXPECT_TRUE(jack.bodyMesh());
        EXPECT_TRUE(jack.customSetting()->bSupportFaceModel);
        EXPECT_EQ(jw.w.game.store().bytesOf("Jack_s.dat"), before);
    }
    {  // key points that are not numbers: the defaults
        JackWorld jw;
        ASSERT_TRUE(jw.bLoaded);
        CustomSetting stored;
        stored.bSupportAlpha = true;
        // One bad coordinate rejects the whole stored setting, not just its point, so the alpha
        // flag stored beside it is lost as well.
        stored.faceKeyPoint(5) = {std::numeric_limits<double>::quiet_NaN(), 0.5};
        jw.w.game.store().saveObject(stored.toAmf(), "Jack_s.dat");
        TestJack& jack = jw.jack("Jack");
        EXPECT_FALSE(jack.customSetting()->bSupportAlpha);
    }
}

TEST(HumanPlayerBirth, DeathReleasesFaceTextureAndLeavesTheScene) {
    JackWorld jw;
    ASSERT_TRUE(jw.bLoaded);
    TestJack& jack = jw.jack("Jack");
    HumanPlayerFaceHandler* face = jack.humanPlayerFaceHandler();
    // The texture and the scene must be present first, or their absence after death would show
    // nothing.
    ASSERT_TRUE(face->faceTexture());
    ASSERT_TRUE(jack.bodyMesh()->scene());
    jack.actOnDeath();
    EXPECT_FALSE(face->faceTexture());
    EXPECT_FALSE(jack.bodyMesh()->scene());
}

// Entry distance of a ray into a sphere, or -1.
double entryOf(const glm::dvec3& o, const glm::dvec3& d, const glm::dvec3& c, double r) {
    const glm::dvec3 m = o - c;
    // Solves |m + t d| = r for the smaller root and needs d to be of unit length. From 10 away
    // towards a sphere of radius 2, b is -10, q is 96 and disc is 4, so t is 8. From inside the
    // sphere q is negative, the root is larger than |b|, t turns negative and the result is -1.
    const double b = glm::dot(m, d), q = glm::dot(m, m) - r * r, disc = b * b - q;
    if (disc < 0) return -1;
    const double t = -b - std::sqrt(disc);
    return t > 0 ? t : -1;
}

// Rays at Jack in his standing clip: limbs without spheres miss, limbs with them hit, the
// nearer of head and chest decides, and a ray from inside the chest finds only what lies ahead.
TEST(HumanBodyMeshPick, SpheresDecide) {
    JackWorld jw;
    ASSERT_TRUE(jw.bLoaded);
    TestJack& jack = jw.jack("Jack");
    HumanBodyMesh& body = *jack.bodyMesh();
    jack.skeletonAnimator()->anim_BaseClip("anim_human_stand", 1.0);
    const auto at = [&](int joint) {
        glm::dvec3 p(0.0);
        jack.skeletonAnimator()->getSceneSkeletonTranslation(joint, body, p);
        return p;
    };
    wk::PickResult out;
    // The result is reset before each ray, so a miss cannot leave the distance or owner of an
    // earlier hit behind.
    const auto shoot = [&](const glm::dvec3& from, const glm::dvec3& dir) {
        wk::SceneRay ray;
        ray.origin = from;
        ray.dir = glm::normalize(dir);
        out = wk::PickResult();
        return body.rayTest(ray, out);
    };
    struct Row {
        const char* limb;
        int from, to;  // a point between two joints, at `along` from the first
        double along;
        bool bHit;
    };
    // The forearm's upper part lies inside the chest sphere in this pose; its lower part does not.
    const Row rows[] = {{"left hand", 7, 7, 0, false}, {"right hand", 11, 11, 0, false}, {"forearm", 6, 7, 0.9, false},
                        {"shin", 16, 17, 0.5, false},  {"foot", 17, 17, 0, false},       {"right foot", 20, 20, 0, false},
                        {"upper arm", 5, 6, 0.2, true}, {"thigh", 15, 16, 0.1, true}};
    // Diagnostic output only: with the variable set, each joint's index, position and bone length
    // go to stderr, which helps when choosing new points for the table. The checks are not
    // affected.
    if (std::getenv("WK_DUMP_JOINTS"))
        for (int j = 0; j < 21; ++j)
            std::fprintf(stderr, "%d %.1f %.1f %.1f L %.1f\n", j, at(j).x, at(j).y, at(j).z, jack.boneLength(j));
    for (const Row& r : rows) {
        const glm::dvec3 spot = at(r.from) + r.along * (at(r.to) - at(r.from));
        // The ray starts 5000 in front and runs straight through the body, so a row counts as hit
        // when any sphere overlaps that line, not only one belonging to the named limb.
        EXPECT_EQ(shoot(spot + glm::dvec3(0, 0, 5000), {0, 0, -1}), r.bHit) << r.limb;
    }

    const glm::dvec3 head = at(13), chest = at(3);
    // The factors repeat the pick radii expected of the body mesh, so changing the radii there
    // means changing them here.
    const double headR = 1.8 * jack.boneLength(13), chestR = 4 * jack.boneLength(3);
    // Starting 3000 above the head and aiming at the chest makes the ray cross both spheres, which
    // the two assertions on the entry distances confirm.
    const glm::dvec3 from = head + glm::dvec3(0, 3000, 0), dir = glm::normalize(chest - from);
    const double tHead = entryOf(from, dir, head, headR), tChest = entryOf(from, dir, chest, chestR);
    ASSERT_GT(tHead, 0);
    ASSERT_GT(tChest, 0);
    ASSERT_TRUE(shoot(from, dir));
    EXPECT_NEAR(out.distance, std::min(tHead, tChest), 1e-6);
    // The cast converts to the base type before comparing, since the address of a base part can
    // differ from that of the whole object.
    EXPECT_EQ(out.owner, static_cast<FocusableGameObject*>(&jack));

    // From the chest centre the chest sphere is not hit (its far side would be 4 L(3) away), but
    // the spheres ahead are, no farther than the head's entry.
    const glm::dvec3 up = glm::normalize(head - chest);
    const double tUp = entryOf(chest, up, head, headR);
    ASSERT_GT(tUp, 0);
    ASSERT_TRUE(shoot(chest, up));
    // Only an upper limit, because another sphere between chest and head may be entered first.
    EXPECT_LE(out.distance, tUp + 1e-6);
    EXPECT_LT(out.distance, chestR);
    // Straight out along z there is no sphere ahead, so this miss shows that the chest sphere is
    // not reported from its own inside.
    EXPECT_FALSE(shoot(chest, {0, 0, 1}));
}

TEST(HumanBodyMeshPick, BoundsSitOnADisplacedHip) {
    JackWorld jw;
    ASSERT_TRUE(jw.bLoaded);
    TestJack& jack = jw.jack("Jack");
    jack.bodyMesh()->setPosition({300, 0, -200});
    jack.skeletonAnimator()->anim_BaseClip("anim_human_stand", 1.0);
    jack.skeletonAnimator()->setDeltaSkelPose_BoneIK_DeltaMove_HipNoReverse(50, -40, 30);
    // A zero-length update applies the hip displacement without moving the clip on, so the hip
    // position and the bounds describe the same pose.
    jack.skeletonAnimator()->deltaUpdate(0);
    glm::dvec3 hip(0.0), lo, hi;
    jack.skeletonAnimator()->getSceneSkeletonTranslation(1, *jack.bodyMesh(), hip);
    jack.bodyMesh()->sceneBounds(lo, hi);
    // The box centre must match the hip joint in all three axes, with both the mesh position and
    // the hip displacement included. Bounds left on the mesh origin would miss by the displaced
    // hip's offset.
    EXPECT_NEAR((lo.x + hi.x) / 2, hip.x, 1e-6);
    EXPECT_NEAR((lo.y + hi.y) / 2, hip.y, 1e-6);
    EXPECT_NEAR((lo.z + hi.z) / 2, hip.z, 1e-6);
    // The bounding sphere has a radius of 2 H, so its box is 4 H wide: 400 at a hip length of 100,
    // with a tolerance of about 0.0001 that grows with H.
    EXPECT_NEAR(hi.x - lo.x, 4 * jack.hipLength(), 1e-6 * jack.hipLength() + 1e-6);
}

}  // namespace

namespace {

using namespace humantest;

// Without the level's shared human element a human cannot be born; the error names it.
TEST(HumanPlayerBirth, NeedsTheSharedHumanElement) {
    HumanWorld w(false);
    // Loading is asserted before the birth, so missing assets cannot be mistaken for the missing
    // element.
    ASSERT_TRUE(loadHumanAssets(w, "g_jack.glb", nullptr));
    auto owned = std::make_unique<TestJack>("Jack", &w.level());
    TestJack* raw = owned.get();
    ASSERT_TRUE(w.level().gameObjectManager()->registerObject(std::move(owned)));
    try {
        raw->actOnBirth();
        ADD_FAILURE() << "born without the shared element";
    } catch (const wk::PlatformError& e) {
        EXPECT_NE(std::string(e.what()).find("HumanPlayerCommonElement"), std::string::npos) << e.what();
    }
}

}  // namespace
