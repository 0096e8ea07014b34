// The space shuttle and moon city levels as the real game enters them from the gallery on the
// desktop host under the offscreen driver: their people and props show where they project.

#include "tests/wanderkite/host/LevelHost.h"

#include "gameobject/Helmet.h"
#include "obj/environment/GameTerrain.h"
#include "platform/scene/TerrainMesh.h"
#include "gameobject/PrizeCup.h"
#include "obj/player/script/human/animators/HumanPlayerSkeletonAnimator.h"
#include "obj/player/script/human/animators/HumanSkeletonConst.h"
#include "obj/player/spirit/SpiritPlayer.h"
#include "obj/world/button/GameButton.h"

#include <cstdio>

#include <gtest/gtest.h>

namespace {

using hostedgame::LevelHost;

TEST(ShuttleAndMoonOnTheHost, TheSpaceShuttleStartsWithBothAstronautsAndTheirFriends) {
    LevelHost h;
    ASSERT_TRUE(h.enter(4, "spaceshuttle"));
    for (const char* name : {"Andy3_OP", "Kate", "Lily"}) EXPECT_GT(h.humanShown(name), 10) << name;
    // Julia_OP stands just behind Andy3_OP from the start camera: her hair shows above his head.
    ASSERT_NE(h.body("Julia_OP"), nullptr);
    EXPECT_GT(h.g.coverage(*h.body("Julia_OP")), 10);
}

TEST(ShuttleAndMoonOnTheHost, TheMoonCityStartsWithAndy3AndHisFourCups) {
    LevelHost h;
    ASSERT_TRUE(h.enter(5, "mooncity"));
    EXPECT_GT(h.humanShown("Andy3_OP"), 10);
    for (const char* name : {"PrizeCup1", "PrizeCup2", "PrizeCup3", "PrizeCup4"}) {
        auto* cup = h.find<PrizeCup>(name);
        ASSERT_NE(cup, nullptr) << name;
        EXPECT_GT(h.shownBy(cup->prizecupMesh(), 4), 6) << name;
    }
}

// By words typed in the say screen: Andy3_OP walks to the chair, takes the helmet, lifts it to
// his head where it stays, and a touch of its button takes him up to the moon's height.
TEST(ShuttleAndMoonOnTheHost, Andy3WearsTheHelmetAndItsButtonTakesHimToTheMoon) {
    LevelHost h;
    ASSERT_TRUE(h.enter(5, "mooncity", false));
    HumanPlayer* andy = LevelScene::findHuman(&h.g.level(), "Andy3_OP");
    auto* helmet = h.find<Helmet>("Helmet");
    ASSERT_NE(andy, nullptr);
    ASSERT_TRUE(helmet && helmet->transferButton() && helmet->transferButton()->buttonMesh());
    wk::Mesh* body = andy->bodyMesh();
    wk::Mesh* hat = helmet->helmetMesh();
    SpiritPlayer* spirit = h.g.registry().getSpiritPlayer();

    h.say("[control]Andy3_OP");
    ASSERT_TRUE(spirit->controlTarget() && spirit->controlTarget()->uniqueName() == "Andy3_OP");
    EXPECT_EQ(h.g.game->gameInfoManager()->messageTextField()->text(), "Control Andy3_OP");
    h.say("[stand]");
    h.g.frame(10);
    h.say("[move to]1904,0,-268");
    for (int i = 0; i < 300 && glm::distance(glm::dvec2(body->scenePosition().x, body->scenePosition().z), {1904, -268}) > 4; ++i)
        h.g.frame();
    ASSERT_NEAR(body->scenePosition().x, 1904, 4) << "at the chair";

    h.say("[right hand pick up]Helmet");
    h.g.frame(60);
    ASSERT_EQ(hat->parent(), body) << "in his hand";
    EXPECT_EQ(hat->parentJoint(), HumanSkeletonConst::SKELETONID_RHAND);
    h.say("[move joint by]RHand,0,60,0");
    h.g.frame(10);
    ASSERT_EQ(hat->parent(), body);
    EXPECT_EQ(hat->parentJoint(), HumanSkeletonConst::SKELETONID_HEAD) << "worn";
    // Worn upright and facing his way: its +y is his up, its +z his heading.
    const glm::dvec3 hatUp(hat->sceneTransform() * glm::dvec4(0, 1, 0, 0));
    const glm::dvec3 hatFront(hat->sceneTransform() * glm::dvec4(0, 0, 1, 0));
    EXPECT_GT(glm::dot(glm::normalize(hatUp), glm::dvec3(body->sceneTransform() * glm::dvec4(0, 1, 0, 0))), 0.95);
    EXPECT_GT(glm::dot(glm::normalize(hatFront), glm::dvec3(body->sceneTransform() * glm::dvec4(0, 0, 1, 0))), 0.95);

    // The hand goes to the button on the worn helmet, then away: the release sends him up.
    GameButton& button = *helmet->transferButton();
    const double homeY = body->scenePosition().y;
    for (int i = 0; i < 4 && !button.bInTouch(); ++i) {
        glm::dvec3 hand;
        ASSERT_TRUE(andy->skeletonAnimator()->getSceneSkeletonTranslation(HumanSkeletonConst::SKELETONID_RHAND, *body, hand));
        const glm::dvec3 d(body->inverseSceneTransform() * glm::dvec4(button.buttonMesh()->scenePosition() - hand, 0.0));
        char words[96];
        std::snprintf(words, sizeof words, "[move joint by]RHand,%.1f,%.1f,%.1f", d.x, d.y, d.z);
        h.say(words);
        h.g.frame(15);
    }
    ASSERT_TRUE(button.bInTouch());
    EXPECT_NEAR(body->scenePosition().y, homeY, 1) << "nothing before the release";
    const glm::dvec3 home = body->scenePosition();
    h.say("[move joint by]RHand,0,-50,30");
    h.g.frame(5);
    const glm::dvec3 moon = body->scenePosition();
    EXPECT_GT(moon.y, 511000) << "on the moon";
    auto* ground = h.find<GameTerrain>(GameTerrain::UNIQUE_NAME);
    ASSERT_TRUE(ground && ground->terrain());
    EXPECT_NEAR(moon.y, ground->terrain()->sceneHeightAt(moon.x, moon.z), 1) << "standing on the moon's ground";
    EXPECT_NEAR(glm::distance(glm::dvec2(moon.x, moon.z), glm::dvec2(home.x, home.z)), 0, 2) << "above where he stood";
    EXPECT_EQ(hat->parentJoint(), HumanSkeletonConst::SKELETONID_HEAD);

    // Seen from his next view point the moon's ground fills the lower part of the frame.
    h.say("[switch view]");
    h.g.frame(5);
    EXPECT_GT(h.g.coverage(*ground->terrain()), 800 * 480 / 4) << "the moon's ground on screen";
}

}  // namespace
