/*
 * Runs one ride up: a human is placed above the lowered lift, the up button is pressed, and the
 * lift is ticked until it stops acting. The checks follow the parent of his body mesh, which is
 * the lift's mesh during the ride and the scene after it.
 */
#include "tests/gameobject/CatalogueWorld.h"
#include "tests/obj/player/script/human/HumanPlayerTestSupport.h"

#include "game/GameEvent.h"
#include "gameobject/ElevatorLift.h"
#include "obj/world/button/ButtonCommonElement.h"
#include "obj/world/button/GameButton.h"
#include "platform/scene/Scene.h"

#include <gtest/gtest.h>

// A human standing on the lift rides by his hip sphere: his body goes up with it and is let out
// at the top where he stands.
TEST(HumanRiderTest, AHumanOnTheLiftRidesUpByHisHip) {
    humantest::JackWorld jw;
    ASSERT_TRUE(jw.bLoaded);
    GameLevel& level = jw.level();
    auto& assets = jw.w.game.store().assets;
    for (const char* uri : {"g_elevator.awd", "t_metalplain.atf", "g_button.awd", "t_button.atf", "t_whitecircle.atf"})
        ASSERT_EQ(catalogue::loadFromPack(assets, uri), "");
    level.gameObjectManager()->registerThenBirth(std::make_unique<ButtonCommonElement>("", &level));
    auto owned = std::make_unique<ElevatorLift>("ElevatorLift", &level);
    ElevatorLift* lift = owned.get();
    level.gameObjectManager()->registerThenBirth(std::move(owned));
    ASSERT_NE(lift->liftMesh(), nullptr);
    lift->liftMesh()->setPosition({0, ElevatorLift::BOTTOM_Y, 4290});

    humantest::TestJack& jack = jw.jack("Jack");
    wk::Mesh* body = jack.bodyMesh();
    // He stands 62 above the lift's origin, and the same 62 is expected over TOP_Y at the end, so
    // the ride must keep his offset.
    body->setPosition({0, ElevatorLift::BOTTOM_Y + 62, 4290});
    lift->upButton()->dispatchEvent(GameEvent(GameButton::TRIGGER_END));
    ASSERT_EQ(body->parent(), lift->liftMesh());
    // The cap of 2000 ticks keeps a lift that never stops from hanging the test.
    for (int i = 0; i < 2000 && level.gameObjectManager()->isActing(lift); ++i) lift->actOnTimeTick();
    EXPECT_EQ(body->parent(), &level.scene());
    EXPECT_NEAR(body->scenePosition().y, ElevatorLift::TOP_Y + 62, 1e-6);
    EXPECT_NEAR(body->scenePosition().z, 4290, 1e-6);
}
