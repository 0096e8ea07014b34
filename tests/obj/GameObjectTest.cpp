/*
 * Tests how game objects get their names, what happens to scene children when an object dies, and
 * how focus tags and events follow an object, all on a running test game. ObjectFixture starts
 * that game, and level() and manager() then give access to its live parts; the failing-store tests
 * put their own game on a stage instead. The naming tests share one piece of state, the counter
 * stored as objectglobalid.dat: they seed it, generate names and read it back. DeathFixture builds
 * a small scene tree on top of the started game, so the base SetUp has to run first.
 */
#include "tests/obj/ObjTestSupport.h"

#include "game/GameEvent.h"
#include "obj/base/IFocusLabels.h"
#include "platform/core/PlatformError.h"
#include "platform/scene/Scene.h"

#include <gtest/gtest.h>


namespace {

// A store whose writes fail, as a full or read-only disk would.
class FailingSupport : public MemorySupport {
public:
    using MemorySupport::MemorySupport;
    // While bFail is set this returns false before reaching the base class, so the write is
    // reported as failed and nothing is stored.
    bool saveObject(const wk::amf::Value& object, const std::string& path) override {
        if (bFail) return false;
        return MemorySupport::saveObject(object, path);
    }
    // Starts as true so that writes already fail while the game starts up; a test clears it to let
    // later writes through.
    bool bFail = true;
};

class FailingGame : public TestGame {
public:
    // The base constructor runs first, so the failing support takes the place of whatever it set
    // up, before the game is put on a stage.
    explicit FailingGame(CallLog* log) : TestGame(log) { gameSupport_ = std::make_unique<FailingSupport>(this); }
};

struct ObjectFixture : ::testing::Test {
    RunningGame g;
    void SetUp() override { g.startUp(); }
    GameLevel& level() { return g.level(); }
    GameObjectManager& manager() { return *level().gameObjectManager(); }
    // Returns -1 when nothing is stored, so a missing counter can be told apart from a stored 0.
    std::int32_t counterFile() {
        const wk::amf::Value* v = g.game.store().value("default", "objectglobalid.dat");
        std::int32_t n = -1;
        if (v) v->asInt(n);
        return n;
    }
};

TEST(GameObjectNames, Base36) {
    // The values sit on the digit boundaries: 35 is the last single digit, 36 = 1*36 + 0 gives
    // "10", 1295 = 35*36 + 35 gives "zz", and 1296 = 36*36 needs a third digit.
    const std::pair<std::uint32_t, const char*> cases[] = {{0, "0"}, {9, "9"}, {10, "a"}, {35, "z"},
                                                           {36, "10"}, {1295, "zz"}, {1296, "100"}};
    for (const auto& [n, text] : cases) EXPECT_EQ(GameObject::toBase36(n), text) << n;
}

TEST_F(ObjectFixture, GeneratedNamesCountInBase36AndStoreTheNextValue) {
    EXPECT_EQ(manager().generateUniqueName(), "ob0");
    // The store holds the next number to use, not the last one used: after "ob0" it is 1.
    EXPECT_EQ(counterFile(), 1);
    std::string name;
    // These ten calls use the numbers 1 to 10, and 10 is the digit "a".
    for (int i = 1; i <= 10; ++i) name = manager().generateUniqueName();
    EXPECT_EQ(name, "oba") << "the eleventh";
    // A value put into the store from outside is picked up by the running manager. 35 gives "z",
    // 36 carries over to "10", and 37 is left for the next call.
    g.game.store().put("default", "objectglobalid.dat", wk::amf::Value(std::int32_t{35}));
    EXPECT_EQ(manager().generateUniqueName(), "obz");
    EXPECT_EQ(manager().generateUniqueName(), "ob10");
    EXPECT_EQ(counterFile(), 37);
}

TEST_F(ObjectFixture, CounterContentThatIsNoCountReadsAsZero) {
    // A string of digits, a negative integer and a fraction are all refused as a count, even
    // though "12" could be parsed.
    for (wk::amf::Value content : {wk::amf::Value("12"), wk::amf::Value(std::int32_t{-4}), wk::amf::Value(2.5)}) {
        auto fresh = std::make_unique<TestLevel>(&g.game, 4, &g.log);
        // The previous round's call stored its own next value, so the bad content has to be put in
        // again before each call.
        g.game.store().put("default", "objectglobalid.dat", content);
        EXPECT_EQ(fresh->gameObjectManager()->generateUniqueName(), "ob0");
    }
}

TEST_F(ObjectFixture, AnEmptyUniqueNameIsGeneratedAndNicknamesDefaultToIt) {
    g.game.store().put("default", "objectglobalid.dat", wk::amf::Value(std::int32_t{3}));
    // An empty name makes the constructor ask the level's manager for one, which is why the null
    // level below throws.
    EntityObject generated("", &level());
    EXPECT_EQ(generated.uniqueName(), "ob3");
    EXPECT_EQ(generated.nickName(), "ob3");
    // Passing an empty nickname explicitly has the same effect as leaving it out.
    EntityObject named("lamp", &level(), nullptr, "");
    EXPECT_EQ(named.nickName(), "lamp");
    EXPECT_EQ(named.toString(), "EntityObject:lamp");
    EXPECT_THROW(EntityObject("", nullptr), wk::PlatformError);  // no level to count in
}

TEST_F(ObjectFixture, RegisteredNamesAreSkipped) {
    g.game.store().put("default", "objectglobalid.dat", wk::amf::Value(std::int32_t{5}));
    manager().registerObject(std::make_unique<EntityObject>("ob5", &level()));
    manager().registerObject(std::make_unique<EntityObject>("ob6", &level()));
    // 5 and 6 are taken by registered objects, so 7 is the first free number. The counter then
    // moves past it to 8, and the skipped numbers are not tried again.
    EXPECT_EQ(manager().generateUniqueName(), "ob7");
    EXPECT_EQ(counterFile(), 8);
}

// The game with the failing store on a stage, run until its first level is current.
struct GameObjectNamesFailingStore : ::testing::Test {
    GameObjectNamesFailingStore() {
        stage.root().addChild(game);
        game.placeOnStage(stage);
        // The limit of ten steps ends the loop even if no level ever appears; each test then
        // asserts that there is one.
        for (int i = 0; i < 10 && !game.currentGameLevel(); ++i) stage.step();
    }
    // The body runs before any member is destroyed, so the game leaves the stage while both still
    // exist.
    ~GameObjectNamesFailingStore() override { stage.root().removeChild(game); }

    // Declared before the game because the game is given its address and must not outlive it.
    CallLog log;
    wk::Stage stage{320, 240};
    FailingGame game{&log};
};

TEST_F(GameObjectNamesFailingStore, ANameIsNeverHandedOutTwiceWhenTheCounterCannotBeWritten) {
    ASSERT_NE(game.currentGameLevel(), nullptr);
    GameObjectManager& m = *game.currentGameLevel()->gameObjectManager();
    EXPECT_EQ(m.generateUniqueName(), "ob0");
    EXPECT_EQ(m.generateUniqueName(), "ob1");
    // The cast holds because FailingGame installed a FailingSupport. The first two writes were
    // lost, so "ob2" shows that the count is also carried in memory, and the first write that
    // succeeds stores 3, not 1.
    static_cast<FailingSupport&>(*game.gameSupport()).bFail = false;
    EXPECT_EQ(m.generateUniqueName(), "ob2");
    const wk::amf::Value* stored = game.store().value("default", "objectglobalid.dat");
    std::int32_t n = 0;
    ASSERT_TRUE(stored && stored->asInt(n));
    EXPECT_EQ(n, 3);
}

// The counter outlives the level: after failed writes, the next level of the same story goes on
// from where the last one stopped, while another story keeps its own count.
TEST_F(GameObjectNamesFailingStore, TheNextLevelDoesNotHandOutTheSameNamesAgain) {
    ASSERT_NE(game.currentGameLevel(), nullptr);
    EXPECT_EQ(game.currentGameLevel()->gameObjectManager()->generateUniqueName(), "ob0");
    EXPECT_EQ(game.currentGameLevel()->gameObjectManager()->generateUniqueName(), "ob1");

    TestLevel next(&game, 2, &log);
    EXPECT_EQ(next.gameObjectManager()->generateUniqueName(), "ob2");
    // The story is switched under the same level and manager, so the count has to be chosen by
    // story at each call and not once per manager.
    game.store().story = std::string("other");
    EXPECT_EQ(next.gameObjectManager()->generateUniqueName(), "ob0");
}

// Death hand-over: body hangs under a carrier; under body's main entity hang a prop of another
// object (through a sub-entity of body's own), a shared-element tag, a plain node and an entity
// without owner.
struct DeathFixture : ObjectFixture {
    // The objects are declared before the entities they own, so the entities are destroyed first,
    // while their owner pointers are still valid.
    std::unique_ptr<EntityObject> carrier, body, prop;
    std::unique_ptr<LoggingCommon> common;
    wk::Entity bodyPart, tag, ownerless;
    wk::SceneNode plain;

    void SetUp() override {
        ObjectFixture::SetUp();
        carrier = std::make_unique<EntityObject>("carrier", &level());
        body = std::make_unique<EntityObject>("body", &level());
        prop = std::make_unique<EntityObject>("prop", &level());
        common = std::make_unique<LoggingCommon>("GOCommonElement", &level(), &g.log);
        // Ownership decides each child's fate at death, so bodyPart is marked as body's own and
        // the tag as the shared element's.
        bodyPart.setOwner(body.get());
        tag.setOwner(common.get());

        level().scene().attach(carrier->main());
        carrier->main().setPosition({100, 0, 0});
        carrier->main().setRotationY(90);
        // Joint -1 and PositionRotation are also what the hand-over test expects to find on the
        // prop once it hangs under the carrier.
        carrier->main().attach(body->main(), false, -1, wk::ParentMode::PositionRotation);
        body->main().setPosition({0, 10, 5});
        // With this scale and the carrier's turn, the prop's local values must change when it gets
        // a new parent, or it would visibly jump.
        body->main().setScale({2, 2, 2});
        body->main().attach(bodyPart);
        bodyPart.setPosition({1, 2, 3});
        // The prop hangs one level below body's main entity, so the hand-over must look through
        // body's own sub-entities to find it.
        bodyPart.attach(prop->main());
        prop->main().setPosition({0, 0, 4});
        prop->main().setRotationX(30);
        body->main().attach(tag);
        body->main().attach(plain);
        body->main().attach(ownerless);
    }
};

TEST_F(DeathFixture, HandsOtherObjectsToTheParentAndDropsSharedEntities) {
    // Taken before the death, while the prop's world transform still runs through bodyPart, body
    // and carrier.
    const glm::dmat4 propWorld = prop->main().sceneTransform();
    body->actOnDeath();

    EXPECT_EQ(body->main().parent(), nullptr);
    EXPECT_EQ(prop->main().parent(), &carrier->main());
    EXPECT_EQ(prop->main().parentMode(), wk::ParentMode::PositionRotation);
    EXPECT_EQ(prop->main().parentJoint(), -1);
    const glm::dmat4 after = prop->main().sceneTransform();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(after[c][r], propWorld[c][r], 1e-9) << c << "," << r;

    // The shared tag is only detached and not passed to the carrier. The plain node, the ownerless
    // entity and body's own part stay under body.
    EXPECT_EQ(tag.parent(), nullptr);
    EXPECT_EQ(plain.parent(), &body->main());
    EXPECT_EQ(ownerless.parent(), &body->main());
    EXPECT_EQ(bodyPart.parent(), &body->main());
}

TEST_F(DeathFixture, AnObjectOutOfTheSceneDoesNothing) {
    // Without a parent there is nobody to hand the prop to, so even the shared tag stays where it
    // is.
    carrier->main().detach(body->main());
    body->actOnDeath();
    EXPECT_EQ(prop->main().parent(), &bodyPart);
    EXPECT_EQ(tag.parent(), &body->main());
}

// The shared element's three name tags, recording what is written into them.
class FakeLabels : public CommonElement, public IFocusLabels {
public:
    explicit FakeLabels(GameLevel* level) : CommonElement("GOCommonElement", level) {
        for (auto& l : labels) l.setOwner(this);
    }
    // Usages count from 1, so usage 3 returns labels[2]; callers must pass 1 to 3.
    wk::Entity* focusLabel(int usage) override { return &labels[usage - 1]; }
    // Records "usage:text:colour" with the colour in decimal, which is why the expected strings
    // are built with std::to_string.
    void writeFocusLabel(int usage, const std::string& text, std::uint32_t colour) override {
        writes.push_back(std::to_string(usage) + ":" + text + ":" + std::to_string(colour));
    }
    wk::Entity labels[3];
    std::vector<std::string> writes;
};

TEST_F(ObjectFixture, FocusUsageFollowsTheSpiritRolesAndMovesTheNameTags) {
    // The manager takes ownership of both objects; the pointers kept here are only borrowed.
    auto* labels = static_cast<FakeLabels*>(manager().registerThenBirth(std::make_unique<FakeLabels>(&level())));
    auto* kite = static_cast<EntityObject*>(manager().registerThenBirth(std::make_unique<EntityObject>("kite", &level(), nullptr, "Kite")));
    SpiritPlayer* spirit = manager().getSpiritPlayer();
    wk::Entity& focus = kite->main();

    spirit->setRef_ControlFGOName("kite");
    // Setting a role on the spirit player is followed by this call, which works out the usage
    // again and moves the tags.
    kite->notifyCheckFocusUsage();
    EXPECT_EQ(kite->focusUsage(), FocusableGameObject::FOCUSUSAGE_CONTROL);
    EXPECT_EQ(labels->labels[2].parent(), &focus);
    EXPECT_EQ(labels->labels[2].parentMode(), wk::ParentMode::PositionRotation);
    EXPECT_EQ(labels->writes, (std::vector<std::string>{"3:Kite:" + std::to_string(0x00FF00)}));

    // Attention wins over control; the control tag leaves.
    spirit->setRef_AttentionFGOName("kite");
    kite->renameNickname("Red Kite");
    kite->notifyCheckFocusUsage();
    EXPECT_EQ(kite->focusUsage(), FocusableGameObject::FOCUSUSAGE_ATTENTION);
    EXPECT_EQ(labels->labels[0].parent(), &focus);
    EXPECT_EQ(labels->labels[2].parent(), nullptr);
    EXPECT_EQ(labels->writes.back(), "1:Red Kite:" + std::to_string(0xFFFFFF));

    // A tag already in place is not written again.
    kite->renameNickname("Blue Kite");
    kite->notifyCheckFocusUsage();
    EXPECT_EQ(labels->writes.size(), 2u);

    // Both stronger roles are cleared so that watch can show. The tag it brings in is written with
    // the nickname current at that moment.
    spirit->setRef_AttentionFGOName("");
    spirit->setRef_ControlFGOName("");
    spirit->setRef_WatchFGOName("kite");
    kite->notifyCheckFocusUsage();
    EXPECT_EQ(kite->focusUsage(), FocusableGameObject::FOCUSUSAGE_WATCH);
    EXPECT_EQ(labels->writes.back(), "2:Blue Kite:" + std::to_string(0xFF00FF));
    spirit->setRef_WatchFGOName("");
    kite->notifyCheckFocusUsage();
    EXPECT_EQ(kite->focusUsage(), FocusableGameObject::FOCUSUSAGE_NONE);
    for (auto& l : labels->labels) EXPECT_EQ(l.parent(), nullptr);
}

TEST_F(ObjectFixture, KillingTheControlTargetFreesItInTheSpiritPlayer) {
    auto* kite = manager().registerThenBirth(std::make_unique<EntityObject>("kite", &level()));
    SpiritPlayer* spirit = manager().getSpiritPlayer();
    spirit->setRef_ControlFGOName("kite");
    static_cast<EntityObject*>(kite)->notifyCheckFocusUsage();
    manager().deathThenUnRegister(kite);
    // The qualified name calls SpiritPlayer's own version directly, without virtual dispatch.
    spirit->SpiritPlayer::notifyTimeTickEnd();  // roles change at the tick end
    EXPECT_EQ(spirit->ref_ControlFGOName(), "");
    EXPECT_EQ(manager().findByName("kite"), nullptr);
}

TEST_F(ObjectFixture, EventsReachTheListenersOfTheirType) {
    EntityObject button("button", &level());
    std::vector<std::string> got;
    wk::Connection c = button.addEventListener("trigger_end", [&got](const GameEvent& e) { got.push_back(e.type()); });
    // The returned connection is dropped, yet this listener still fires below: only an explicit
    // disconnect removes one.
    button.addEventListener("trigger_begin", [&got](const GameEvent& e) { got.push_back("begin:" + e.type()); });
    button.dispatchEvent(GameEvent("trigger_end"));
    // No listener has this type, so nothing is added to got.
    button.dispatchEvent(GameEvent("apollo_enter"));
    button.dispatchEvent(GameEvent("trigger_begin"));
    c.disconnect();
    button.dispatchEvent(GameEvent("trigger_end"));
    EXPECT_EQ(got, (std::vector<std::string>{"trigger_end", "begin:trigger_begin"}));
    EXPECT_FALSE(button.hasEventListener("trigger_end"));
    EXPECT_TRUE(button.hasEventListener("trigger_begin"));
}

}  // namespace
