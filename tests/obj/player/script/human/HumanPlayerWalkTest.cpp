#include "HumanPlayerTestSupport.h"

#include "obj/player/script/human/HumanPlayerMotionHandler.h"
#include "obj/player/script/human/IHumanPlayerInputHandler.h"
#include "obj/player/script/human/animators/HumanPlayerSkeletonAnimator.h"
#include "obj/player/spirit/SpiritPlayer.h"
#include "platform/anim/AnimationNode.h"
#include "say/GameSayManager.h"
#include "say/Keyword.h"
#include "script/GameScriptManager.h"
#include "tests/obj/player/script/PathFloor.h"

#include <gtest/gtest.h>

namespace {

using namespace humantest;

// Jack under control in attach mode, W recorded for 50 renders of the running level, then
// "[sit]" typed: he walks ahead on the sloped steps of the floor with his feet on it, and
// settles into the seated clip with his hip lower than standing.
TEST(HumanPlayerWalk, RecordedKeysWalkThenTypedSitSits) {
    JackWorld jw;
    ASSERT_TRUE(jw.bLoaded);
    TestJack& jack = jw.jack("Jack");
    jack.bodyMesh()->setPosition({1024, 0, 1024});
    // Rising steps of 2 units every 50 ahead (+z): the ground check lifts him onto each.
    std::vector<std::unique_ptr<PathFloor>> steps;
    for (int i = 0; i < 20; ++i)
        steps.push_back(std::make_unique<PathFloor>(jw.level(), 900, 1148, 974 + 50.0 * i, 1024 + 50.0 * i, 2.0 * i));
    const auto groundAt = [](double z) { return 2.0 * std::floor((z - 974) / 50.0); };
    SpiritPlayer& spirit = *jw.level().gameObjectManager()->getSpiritPlayer();
    spirit.setRef_ControlFGOName("Jack");
    jack.notifyCheckFocusUsage();
    const std::string attach = Keyword::Attach_Control;
    jw.level().gameSayManager()->updateInputWords(&attach);
    jack.handleInputWords();
    jack.actOnTimeTick();
    ASSERT_EQ(jack.humanPlayerInputHandler()->controlMode(), IHumanPlayerInputHandler::CONTROLMODE_ATTACH);

    GameScriptManager& scripts = *jw.level().gameScriptManager();
    const glm::dvec3 start = jack.bodyMesh()->position();
    std::array<int, GameInputScript::KEY_COUNT> held{};
    held[0] = 1;
    // Keys go into the script at the time of the coming render, whose own tick reads them back.
    const auto recordNext = [&](const std::array<int, GameInputScript::KEY_COUNT>& keys) {
        const int now = jw.level().levelTime();
        jw.level().setLevelTimeForTest(now + GameLevel::FRAME_DELTA_TIME);
        scripts.updateInputScriptForOptForNow("Jack", keys);
        jw.level().setLevelTimeForTest(now);
    };
    for (int i = 0; i < 50; ++i) {
        recordNext(held);
        jw.w.stage.step();
        const glm::dvec3 p = jack.bodyMesh()->position();
        EXPECT_DOUBLE_EQ(p.y, groundAt(p.z)) << "render " << i;
    }
    const double h = jack.hipLength();
    EXPECT_GT(jack.bodyMesh()->position().z - start.z, 4 * h);
    EXPECT_EQ(jack.skeletonAnimator()->getBaseClip()->name(), "anim_human_walk");
    glm::dvec3 standingHip;
    jack.skeletonAnimator()->getJointModelPosition(1, standingHip);

    held[0] = 0;
    recordNext(held);
    jw.w.stage.step();
    const std::string sit = Keyword::Sit;
    jw.level().gameSayManager()->updateInputWords(&sit);
    jack.handleInputWords();
    jack.actOnTimeTick();
    EXPECT_EQ(jack.humanPlayerInputHandler()->idleOnWords(), "[sit]");  // acted on in the same render
    for (int i = 0; i < 30; ++i) jw.w.stage.step();
    EXPECT_EQ(jack.skeletonAnimator()->getBaseClip()->name(), "anim_human_siting");
    glm::dvec3 seatedHip;
    jack.skeletonAnimator()->getJointModelPosition(1, seatedHip);
    EXPECT_LT(seatedHip.y, standingHip.y);
}

}  // namespace
