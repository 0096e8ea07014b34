/*
 * Presses and releases buttons by moving hand spheres, and checks the events, the pop clip, the
 * circle and the shared element behind them. Most checks follow one pattern: place a hand, tick
 * the button, then compare its state with the events recorded so far. Time advances only through
 * those ticks, so the expected animation times are plain multiples of the tick.
 */
#include "tests/obj/world/button/ButtonWorld.h"

#include "animators/GameSkeletonAnimator.h"
#include "animators/GameUVAnimator.h"
#include "game/GameEvent.h"
#include "platform/anim/AnimationSet.h"
#include "platform/scene/Mesh.h"

#include <gtest/gtest.h>

namespace {

struct Events {
    std::vector<std::string> seen;
    // Holding the connections keeps the listeners alive. The lambdas capture this, so an Events
    // object must stay where it is; declared after the world, it also goes before the buttons do.
    std::vector<wk::ScopedConnection> connections;
    void listen(GameButton& b) {
        for (const char* type : {GameButton::TRIGGER_BEGIN, GameButton::TRIGGER_END})
            connections.emplace_back(b.addEventListener(type, [this](const GameEvent& e) { seen.push_back(e.type()); }));
    }
};

TEST(GameButton, AHandThatStaysGivesOneBeginThenOneEndWithThePopHeldAt40) {
    ButtonWorld w;
    GameButton& b = w.button({0, 0, 0});
    Events events;
    events.listen(b);
    EXPECT_TRUE(w.level().gameObjectManager()->isActing(&b));
    // The button listens on TOUCH while hands sit on TRIGGER, which is why a hand can press it but
    // a second button cannot.
    EXPECT_EQ(b.buttonCollision()->channel, GameCollisionManager::COLLISION_CHANNEL_TOUCH);
    EXPECT_EQ(wk::CollisionShape::spheresOf(*b.buttonMesh()).size(), 1u);
    EXPECT_FALSE(b.circleMesh()->visible());

    w.tick(b);
    EXPECT_TRUE(events.seen.empty());
    wk::Entity& hand = w.hand({0, 2, 0});
    // Fifty ticks with the hand still in place must not repeat the begin event or run the pop past
    // its last frame.
    for (int i = 0; i < 50; ++i) {
        w.tick(b);
        EXPECT_EQ(b.popAnimator()->absoluteTime(), 40);
        EXPECT_TRUE(b.circleMesh()->visible());
    }
    EXPECT_TRUE(b.bInTouch());
    EXPECT_EQ(events.seen, (std::vector<std::string>{"trigger_begin"}));
    hand.setPosition({0, 50, 0});
    // The first tick ends the touch; the other two show that the end event is not sent again.
    for (int i = 0; i < 3; ++i) w.tick(b);
    EXPECT_EQ(events.seen, (std::vector<std::string>{"trigger_begin", "trigger_end"}));
    EXPECT_EQ(b.popAnimator()->absoluteTime(), 0);
    EXPECT_FALSE(b.circleMesh()->visible());
}

TEST(GameButton, TheCircleRunsOnlyWhilePressedAndResumesWhereItStopped) {
    ButtonWorld w;
    GameButton& b = w.button({0, 0, 0});
    wk::Entity& hand = w.hand({0, 0, 0});
    for (int i = 0; i < 10; ++i) w.tick(b);
    // Ten ticks of 40 ms each, counting the one that starts the touch.
    EXPECT_EQ(b.circleAnimator()->absoluteTime(), 400);
    hand.setPosition({0, 100, 0});
    for (int i = 0; i < 10; ++i) w.tick(b);
    EXPECT_EQ(b.circleAnimator()->absoluteTime(), 400);
    hand.setPosition({0, 0, 0});
    w.tick(b);
    // The pause added nothing, so the next tick gives 400 + 40 = 440 rather than a restart at 40.
    // The scale is then 8 - 7.8 * 440 / 3000 = 6.856.
    EXPECT_EQ(b.circleAnimator()->absoluteTime(), 440);
    // 440 ms into the 8 -> 0.2 half of the cycle.
    EXPECT_NEAR(b.circleAnimator()->current().scaleU, 8 + (0.2 - 8) * 440.0 / 3000.0, 1e-9);
}

TEST(GameButton, TwoHandsActAsOneAndButtonsNeverFindEachOther) {
    ButtonWorld w;
    GameButton& b = w.button({0, 0, 0});
    GameButton& other = w.button({1, 0, 0});  // the two touch spheres overlap
    Events events;
    events.listen(b);
    w.tick(b);
    w.tick(other);
    EXPECT_FALSE(b.bInTouch());
    EXPECT_FALSE(other.bInTouch());

    wk::Entity& h1 = w.hand({0, 1, 0});
    wk::Entity& h2 = w.hand({0, -1, 0});
    // Both hands arrive in one tick and give one begin. When h1 leaves, h2 still holds the button,
    // so the end comes only after h2 has left too.
    w.tick(b);
    h1.setPosition({0, 100, 0});
    w.tick(b);
    h2.setPosition({0, 100, 0});
    w.tick(b);
    EXPECT_EQ(events.seen, (std::vector<std::string>{"trigger_begin", "trigger_end"}));

    // In and out between two ticks: nothing.
    h1.setPosition({0, 0, 0});
    // Only the position at the time of the tick counts, and by then the hand is away again.
    h1.setPosition({0, 100, 0});
    w.tick(b);
    EXPECT_EQ(events.seen.size(), 2u);
}

TEST(GameButton, ADestroyedButtonLeavesTheActingList) {
    ButtonWorld w;
    GameButton& b = w.button({0, 0, 0});
    ASSERT_TRUE(w.level().gameObjectManager()->isActing(&b));
    // Kept as a bare address to look up; the object behind it is freed by the clear below, so it
    // must not be dereferenced.
    const GameButton* gone = &b;
    w.buttons.clear();
    EXPECT_FALSE(w.level().gameObjectManager()->isActing(gone));
    w.stage.step();  // a tick walks the list without it
}

TEST(ButtonCommonElement, RegistersUnderItsOwnNameAndBuildsBothClips) {
    ButtonWorld w;
    // The level creates the element with the name "any", yet it is found under this one: the
    // constructor argument does not decide the name.
    auto* shared = dynamic_cast<ButtonCommonElement*>(w.level().gameObjectManager()->findByName("ButtonCommonElement"));
    ASSERT_NE(shared, nullptr);
    EXPECT_TRUE(shared->animset_button()->hasNode("anim_button_pop"));
    EXPECT_TRUE(shared->animset_buttoncircle()->hasNode("anim_buttoncircle_expand"));
    EXPECT_EQ(shared->skeleton_button()->jointCount(), 1u);
    EXPECT_EQ(shared->animset_button()->jointsPerVertex(), 1);
}

}  // namespace
