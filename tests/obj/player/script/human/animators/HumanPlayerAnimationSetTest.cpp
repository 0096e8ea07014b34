/*
 * Checks the animation set that the human figures share: how custom clips are added, renamed,
 * removed, saved and loaded, and how the common element fills the set at birth. Most tests build a
 * world whose element is already born and work on its set; those that need a prepared store or a
 * record of requests build the world with `false`, arrange the store and then call `bear()`, since
 * birth is what reads the files. Saving and loading go through the in-memory store, so a test can
 * compare the stored bytes directly. The later tests cover mirroring and the scaling of one
 * figure's clip to another's size.
 */
#include "HumanTestSupport.h"

#include "animators/CustomAnimFile.h"
#include "animators/GameSkeletonRRNode.h"
#include "game/GameInfoManager.h"
#include "platform/display/TextBlock.h"
#include "platform/anim/SkeletonClipNode.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace humantest;

// Where the set saves its custom clips in the store. Files set aside carry the same name with
// ".bad", ".bad2" and so on appended.
const char* const kFile = "humanplayer_customanim.dat";

// Builds a valid clip of three frames. The durations list needs one entry per frame, which is why
// the frame is added before the durations are set and the change is notified last.
std::shared_ptr<wk::SkeletonClipNode> customClip(const std::string& name, double rise = 50) {
    auto c = wk::SkeletonClipNode::fromClipData(clip(name, false, 80, rise));
    // The closing frame repeats the first one and lasts 0, so the total stays 40 + 40 + 0 = 80.
    c->addFrame(c->frames()[0], 0);
    c->durations() = {40, 40, 0};
    c->notifyFramesChanged();
    c->highQuality = true;
    return c;
}

// Keeps the order of the custom list, which is newest first, so the tests can compare order as
// well as content.
std::vector<std::string> names(const GameUserCustomAnimationSet& set) {
    std::vector<std::string> out;
    for (const auto& c : set.customAnim_v()) out.push_back(c->name());
    return out;
}

// A custom name must be free among both custom and standard clips and must not start with "anim_".
// Each refused call returns false and leaves the set as it was.
TEST(HumanPlayerAnimationSet, AddRenameRemoveAndTheNameRules) {
    HumanWorld w;
    HumanPlayerAnimationSet& set = w.set();
    EXPECT_EQ(set.jointsPerVertex(), 4);
    EXPECT_EQ(set.nodeNames().size(), 10u);
    EXPECT_EQ(set.nodeNames()[3], "anim_human_walk");
    // The embedded default is absent in this store: no custom clips.
    EXPECT_TRUE(set.customAnim_v().empty());

    EXPECT_TRUE(set.addCustomAnimation(customClip("first")));
    EXPECT_TRUE(set.addCustomAnimation(customClip("second")));
    // A new clip goes to the front of the custom list but to the end of the node names, so the two
    // orders differ.
    EXPECT_EQ(names(set), (std::vector<std::string>{"second", "first"}));
    EXPECT_EQ(set.nodeNames().back(), "second");
    // The first name is already taken; the next one is free but has the reserved prefix.
    EXPECT_FALSE(set.addCustomAnimation(customClip("first")));
    EXPECT_FALSE(set.addCustomAnimation(customClip("anim_mine")));

    EXPECT_TRUE(set.renameCustomAnimation("first", "renamed"));
    // Renaming keeps the clip's place in the list. The node lookup and the clip's own name must
    // follow along, as checked next.
    EXPECT_EQ(names(set), (std::vector<std::string>{"second", "renamed"}));
    EXPECT_TRUE(set.hasNode("renamed"));
    EXPECT_FALSE(set.hasNode("first"));
    EXPECT_EQ(set.getNode("renamed")->name(), "renamed");
    // Four refusals: a name held by another custom clip, one held by a standard clip, a reserved
    // prefix, and a source that is not a custom clip.
    EXPECT_FALSE(set.renameCustomAnimation("renamed", "second"));
    EXPECT_FALSE(set.renameCustomAnimation("renamed", "anim_human_walk"));
    EXPECT_FALSE(set.renameCustomAnimation("renamed", "anim_new"));
    EXPECT_FALSE(set.renameCustomAnimation("anim_human_walk", "walk"));
    EXPECT_TRUE(set.hasNode("anim_human_walk"));

    set.removeCustomAnimation("anim_human_walk");  // not a custom clip
    set.removeCustomAnimation("missing");
    EXPECT_TRUE(set.hasNode("anim_human_walk"));
    set.removeSystemAnimation("second");  // a custom clip: left alone
    EXPECT_TRUE(set.bHasCustomAnimName("second"));
    set.removeCustomAnimation("second");
    EXPECT_EQ(names(set), (std::vector<std::string>{"renamed"}));
    EXPECT_FALSE(set.hasNode("second"));
    // Added as a plain node, this clip never enters the custom list, so the system removal may
    // take it.
    set.addNode(std::make_shared<wk::SkeletonClipNode>("anim_clipboard"));
    set.removeSystemAnimation("anim_clipboard");
    EXPECT_FALSE(set.hasNode("anim_clipboard"));
    set.removeAllCustomAnimation();
    EXPECT_TRUE(set.customAnim_v().empty());
    // Only the ten standard clips are left; clearing the custom ones does not touch them.
    EXPECT_EQ(set.nodeNames().size(), 10u);
}

TEST(HumanPlayerAnimationSet, GoodFileKeepsOrderAndLosesNothingAcrossSaveAndReload) {
    HumanWorld w;
    w.set().addCustomAnimation(customClip("older", 10));
    auto newer = customClip("newer", 20);
    // A unit quaternion, since 4 * 0.25 = 1.
    newer->frames()[1].jointPoses[5].orientation = glm::dquat(0.5, 0.5, -0.5, 0.5);
    // 0.1 and 1e-7 have no exact 32-bit form, so the exact comparison after loading holds only if
    // the file keeps full doubles.
    newer->frames()[1].jointPoses[3].translation = glm::dvec3(0.1, -2.25, 1e-7);
    newer->looping = true;
    w.set().addCustomAnimation(newer);
    ASSERT_TRUE(w.set().saveCustomAnim_v(w.game.gameSupport()));
    const std::vector<std::uint8_t> saved = w.game.store().bytesOf(kFile);
    ASSERT_FALSE(saved.empty());

    // Emptied first, so the clips found after loading can only come from the file.
    w.set().removeAllCustomAnimation();
    w.set().loadCustomAnim_v(w.game.gameSupport());
    // Adding puts a clip in front, so a loader that simply added the clips in file order would
    // turn the list round.
    ASSERT_EQ(names(w.set()), (std::vector<std::string>{"newer", "older"}));
    const auto& back = *w.set().customAnim_v()[0];
    EXPECT_TRUE(back.looping);
    EXPECT_TRUE(back.highQuality);
    EXPECT_EQ(back.durations(), (std::vector<std::uint32_t>{40, 40, 0}));
    EXPECT_EQ(back.frames()[1].jointPoses[5].orientation, glm::dquat(0.5, 0.5, -0.5, 0.5));
    EXPECT_EQ(back.frames()[1].jointPoses[3].translation, glm::dvec3(0.1, -2.25, 1e-7));
    EXPECT_EQ(back.totalDuration(), 80);
    EXPECT_FALSE(w.game.store().has("default", std::string(kFile) + ".bad"));
    // Saved again, byte for byte the same file.
    ASSERT_TRUE(w.set().saveCustomAnim_v(w.game.gameSupport()));
    // Equal bytes also show that neither the order nor a field drifts with repeated saving.
    EXPECT_EQ(w.game.store().bytesOf(kFile), saved);
}

// A clip value as the file holds it, with one field spoilt by `spoil`.
wk::amf::Value storedClip(const std::string& name, const std::function<void(wk::amf::Object&)>& spoil = {}) {
    // Goes through the real writer, so an unspoilt clip has exactly the layout that the loader
    // expects.
    wk::amf::Value list = CustomAnimFile::toValue({customClip(name)});
    wk::amf::Value clipValue = list.asObjectVector()->items[0];
    if (spoil) spoil(*clipValue.asObject());
    return clipValue;
}

// Walks from the clip to one joint of one frame and returns it by reference, so a change lands in
// the stored value. The frame and the joint must exist, because nothing is checked on the way.
wk::amf::Object& joint(wk::amf::Object& clip, std::size_t frame, std::size_t j) {
    auto& frames = *clip.member("frames")->asObjectVector();
    auto& joints = *frames.items[frame].asObject()->member("jointPoses")->asObjectVector();
    return *joints.items[j].asObject();
}

TEST(HumanPlayerAnimationSet, BrokenClipsAreSkippedKeptAsBadAndReportedOnce) {
    // Not born yet: the file must be in the store before birth loads it.
    HumanWorld w(false);
    using wk::amf::Value;
    std::vector<Value> clips = {
        storedClip("good"),
        storedClip("short", [](wk::amf::Object& c) {
            // Frame 1 ends up with one joint fewer than the frames around it.
            auto& frames = *c.member("frames")->asObjectVector();
            frames.items[1].asObject()->member("jointPoses")->asObjectVector()->items.pop_back();
        }),
        storedClip("nan", [](wk::amf::Object& c) { joint(c, 0, 4).member("translation")->asObject()->set("y", Value(NAN)); }),
        storedClip("inf", [](wk::amf::Object& c) { joint(c, 2, 0).member("orientation")->asObject()->set("w", Value(INFINITY)); }),
        storedClip("zero", [](wk::amf::Object& c) {
            // A quaternion of length zero cannot be normalized and so describes no rotation.
            auto& q = *joint(c, 1, 7).member("orientation")->asObject();
            for (const char* k : {"x", "y", "z", "w"}) q.set(k, Value(0.0));
        }),
        storedClip("durations", [](wk::amf::Object& c) { c.set("durations", Value::uintVector({40, 0})); }),
        storedClip("anim_human_walk"),
        storedClip("bad name!"),
        storedClip(""),
        storedClip("good"),
        storedClip("h_act_0"),
    };
    w.game.store().saveObject(Value::objectVector("SkeletonClipNode", clips), kFile);
    const std::vector<std::uint8_t> original = w.game.store().bytesOf(kFile);
    // What an earlier broken file left aside is not overwritten.
    w.game.store().putBytes("default", std::string(kFile) + ".bad", {1, 2, 3});
    w.bear();

    // The sound clips load; unsafe or taken names take the next free generated name.
    EXPECT_EQ(names(w.set()), (std::vector<std::string>{"good", "h_act_1", "h_act_2", "h_act_3", "h_act_4", "h_act_0"}));
    // The next name handed out skips the stored one.
    std::string next = w.set().generateCustomAnimName();
    while (w.set().bHasCustomAnimName(next)) next = w.set().generateCustomAnimName();
    // The generator only counts up and may return a taken name, so the caller loops. Here h_act_0
    // to h_act_4 are in use, which makes h_act_5 the first free one.
    EXPECT_EQ(next, "h_act_5");
    // The good clips stay in the story file until the next save; its bytes are copied aside.
    EXPECT_EQ(w.game.store().bytesOf(kFile), original);
    EXPECT_EQ(w.game.store().bytesOf(std::string(kFile) + ".bad"), (std::vector<std::uint8_t>{1, 2, 3}));
    // The first suffix is occupied by other bytes, so the copy takes the next free one.
    EXPECT_EQ(w.game.store().bytesOf(std::string(kFile) + ".bad2"), original);
    // One message covers the whole load: the file, each skipped clip, each renamed clip with its
    // new name, and where the copy went.
    const std::string message = w.game.gameInfoManager()->messageTextField()->text();
    for (const char* part : {kFile, "\"short\"", "\"nan\"", "\"inf\"", "\"zero\"", "\"durations\"", "humanplayer_customanim.dat.bad2",
                             "\"anim_human_walk\" as \"h_act_1\"", "\"bad name!\" as \"h_act_2\"", "\"\" as \"h_act_3\"",
                             "\"good\" as \"h_act_4\""})
        EXPECT_NE(message.find(part), std::string::npos) << part << " in " << message;
    // The stored "h_act_0" keeps its name although it comes last in the file. That is why the
    // first replacement name is h_act_1.
    EXPECT_EQ(message.find("\"h_act_0\" as"), std::string::npos);

    // Read again (the next start), the same bytes are not copied a second time.
    w.set().removeAllCustomAnimation();
    // The story file still holds the broken clips, so they are met again, but ".bad2" already has
    // these bytes.
    w.set().loadCustomAnim_v(w.game.gameSupport());
    EXPECT_FALSE(w.game.store().has("default", std::string(kFile) + ".bad3"));
}

TEST(HumanPlayerAnimationSet, UnreadableFileIsKeptAsBadAndTheLevelGoesOn) {
    HumanWorld w(false);
    w.game.store().putBytes("default", kFile, {0x10, 0x00, 0xFF, 0x01});
    w.bear();
    EXPECT_TRUE(w.set().customAnim_v().empty());
    // The standard clips do not depend on the custom file.
    EXPECT_EQ(w.set().nodeNames().size(), 10u);
    // Nothing in it was used: it is moved aside, not copied.
    EXPECT_FALSE(w.game.store().has("default", kFile));
    EXPECT_EQ(w.game.store().bytesOf(std::string(kFile) + ".bad"), (std::vector<std::uint8_t>{0x10, 0x00, 0xFF, 0x01}));
    const std::string message = w.game.gameInfoManager()->messageTextField()->text();
    EXPECT_NE(message.find("cannot be read"), std::string::npos) << message;
    EXPECT_NE(message.find(".bad"), std::string::npos) << message;
}

TEST(HumanPlayerAnimationSet, GeneratedNamesAndTheAbstractBase) {
    HumanWorld w;
    // The counter moves on with each call, even when the name handed out is never used.
    EXPECT_EQ(w.set().generateCustomAnimName(), "h_act_0");
    EXPECT_EQ(w.set().generateCustomAnimName(), "h_act_1");
    EXPECT_EQ(HumanPlayerAnimationSet::getCustomAnimSetPath(), std::string(kFile));

    // The base leaves these three methods to its subclass; calling one throws an error whose text
    // is the class and method name.
    GameUserCustomAnimationSet base;
    wk::SkeletonPose pose;
    const struct {
        std::function<void()> call;
        const char* error;
    } cases[] = {{[&] { base.mirorSkeletonPose(pose); }, "GameUserCustomAnimationSet.mirorSkeletonPose"},
                 {[&] { base.customAnimSetPath(); }, "GameUserCustomAnimationSet.customAnimSetPath"},
                 {[&] { base.generateCustomAnimName(); }, "GameUserCustomAnimationSet.generateCustomAnimName"}};
    for (const auto& c : cases) {
        try {
            c.call();
            // Reached only when the call returned without throwing.
            ADD_FAILURE() << c.error;
        } catch (const wk::PlatformError& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    }
}

TEST(HumanPlayerAnimationSet, MirrorSwapsSidesAndTwiceGivesThePoseBack) {
    HumanWorld w;
    wk::SkeletonPose pose = referencePose(100);
    for (int j = 0; j < N; ++j)
        pose.jointPoses[j].orientation = glm::normalize(glm::dquat(1.0, 0.01 * j, 0.02 * j, -0.03 * j));
    const wk::SkeletonPose original = pose;
    w.set().mirorSkeletonPose(pose);
    const glm::dquat& l = original.jointPoses[5].orientation;
    // Joint 5 lands on its partner 9 with y and z negated. Before normalizing, (1, 0.05, 0.10,
    // -0.15) in the order w, x, y, z becomes (1, 0.05, -0.10, 0.15).
    EXPECT_EQ(pose.jointPoses[9].orientation, glm::dquat(l.w, l.x, -l.y, -l.z));
    // Joints without a partner keep their rotation as it is; no sign is flipped.
    for (int j : {0, 1, 2, 3, 12, 13, 14}) EXPECT_EQ(pose.jointPoses[j].orientation, original.jointPoses[j].orientation);
    // Only rotations trade places. Translations stay with their own joint.
    for (int j = 0; j < N; ++j) EXPECT_EQ(pose.jointPoses[j].translation, original.jointPoses[j].translation);
    w.set().mirorSkeletonPose(pose);
    // Swapping and negating lose no precision, so the second mirroring restores the values
    // exactly.
    for (int j = 0; j < N; ++j) EXPECT_EQ(pose.jointPoses[j].orientation, original.jointPoses[j].orientation);
}

TEST(HumanPlayerAnimationSet, ATallCharactersClipPlaysAtTheShortOnesSize) {
    HumanWorld w;
    // The animators receive raw pointers, so the skeletons are declared before them and outlive
    // them.
    auto tallSkeleton = skeleton(200);
    auto shortSkeleton = skeleton(50);
    HumanPlayerSkeletonAnimator tall(w.human("Tall"), tallSkeleton.get(), referencePose(200));
    HumanPlayerSkeletonAnimator little(w.human("Little"), shortSkeleton.get(), referencePose(50));
    // The scale is the figure's size over the standard hip length of 100: 200 / 100 = 2, and 50 /
    // 100 = 0.5.
    EXPECT_EQ(tall.rrNode()->rootTransScale, 2);
    EXPECT_EQ(little.rrNode()->rootTransScale, 0.5);
    // Record the tall one's pose size-free into a custom clip.
    tall.anim_BaseClip("anim_human_walk", NAN, 0.5, false);
    wk::SkeletonPose recorded = tall.getSkeletonState(*tall.rrNode())->skeletonPose(tallSkeleton.get());
    // At standard size the root stands at 100 + 54 = 154; the tall figure doubles that to 308.
    EXPECT_NEAR(recorded.jointPoses[1].translation.y, 2 * (100 + 54), 1e-9);
    // Takes the tall figure's scale out again, 308 / 2 = 154. Without this step the clip would
    // carry its recorder's size into every other figure.
    tall.rrNode()->inverseComputeSkeletonPose(recorded);
    auto act = std::make_shared<wk::SkeletonClipNode>("act");
    act->addFrame(recorded, 0);
    w.set().addCustomAnimation(act);

    little.anim_BaseClip("act", NAN, NAN, false);
    const wk::SkeletonPose& out = little.outputPose();
    // The size-free 154 is scaled by the short figure's own factor, giving 77.
    EXPECT_NEAR(out.jointPoses[1].translation.y, 0.5 * (100 + 54), 1e-9);
    // Below the root, the joint offsets come from the short figure's own pose, not from the
    // recording, so its limbs keep their length.
    for (int j = 2; j < N; ++j) EXPECT_EQ(out.jointPoses[j].translation, referencePose(50).jointPoses[j].translation);
}

}  // namespace

namespace {

TEST(HumanPlayerCommonElement, RegistersUnderItsOwnNameAndBuildsTheSharedSet) {
    HumanWorld w(false);
    // Forgets earlier requests, so the list compared below holds only what birth asks for.
    w.game.store().requested.clear();
    w.bear();
    EXPECT_EQ(w.element->uniqueName(), "HumanPlayerCommonElement");
    EXPECT_EQ(w.level().gameObjectManager()->findByName("HumanPlayerCommonElement"), w.element);
    const std::vector<std::string> order = {"t_humanmockshadow.atf",   "anim_human_pose.awd",      "anim_human_stand.awd",
                                            "anim_human_turnleft.awd", "anim_human_turnright.awd", "anim_human_walk.awd",
                                            "anim_human_leftwalk.awd", "anim_human_rightwalk.awd", "anim_human_femalewalk.awd",
                                            "anim_human_backwardwalk.awd", "anim_human_run.awd",   "anim_human_siting.awd"};
    EXPECT_EQ(w.game.store().requested, order);
    EXPECT_DOUBLE_EQ(w.element->humanStandardSkeletonHipLength(), 100);
    EXPECT_EQ(w.element->humanStandardSkeletonPose().jointPoses.size(), 21u);
    ASSERT_NE(w.element->humanMockShadowTexture(), nullptr);
    ASSERT_NE(w.element->humanFaceAnimationSet(), nullptr);
    // The face set exists from birth but starts without clips.
    EXPECT_TRUE(w.element->humanFaceAnimationSet()->nodeNames().empty());
    const std::vector<std::string> clips(std::begin(HumanPlayerCommonElement::STANDARD_CLIPS),
                                         std::end(HumanPlayerCommonElement::STANDARD_CLIPS));
    // The pose file is loaded too but does not become a node; it serves as the standard pose.
    EXPECT_EQ(w.set().nodeNames(), clips);
    // Node order is not request order: the female walk is requested before the backward walk, yet
    // the backward walk comes first in the set.
    EXPECT_EQ(clips[6], "anim_human_backwardwalk");
}

TEST(HumanPlayerCommonElement, AMissingClipFailsTheBirth) {
    HumanWorld w(false);
    w.game.store().assets.erase("anim_human_run");
    // Built by hand instead of through `bear()`, so the birth can be called inside the try block.
    auto e = std::make_unique<HumanPlayerCommonElement>("x", &w.level());
    try {
        e->actOnBirth();
        ADD_FAILURE() << "no error";
    } catch (const wk::PlatformError& error) {
        // The error must name the clip that could not be found.
        EXPECT_NE(std::string(error.what()).find("anim_human_run"), std::string::npos) << error.what();
    }
}

}  // namespace
