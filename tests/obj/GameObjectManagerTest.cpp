/*
 * Tests the registry that owns a level's objects. Objects are handed over by registration, found
 * by unique name or nickname, and may join a separate list of acting objects that get ticks.
 * Making the level current registers its templates and runs the births, and ending that runs the
 * deaths and takes the templates out again. Log entries written by the test objects show the order
 * of these calls. Later tests cover what happens when objects are born, killed or renamed while
 * the registry is at work.
 */
#include "tests/obj/ObjTestSupport.h"

#include "materials/CustomSetting.h"
#include "obj/base/IHoldableGameObject.h"
#include "script/GameBuildClassTable.h"
#include "obj/world/picture/PictureTemplates.h"
#include "platform/bytes/AmfAliasRegistry.h"
#include "platform/scene/Scene.h"

#include <gtest/gtest.h>

namespace {

// The order matters, as the tests work with index ranges. Entries come in six groups of three,
// with the holdable ones at 6 to 11 and the script players at 12 to 17.
const char* const kTemplates[18] = {
    "PlanePicture_SamplePPic1",           "PlanePicture_SamplePPic2",           "PlanePicture_SamplePPic3",
    "SpritePicture_SampleSPic1",          "SpritePicture_SampleSPic2",          "SpritePicture_SampleSPic3",
    "HoldablePlanePicture_SamplePPic1",   "HoldablePlanePicture_SamplePPic2",   "HoldablePlanePicture_SamplePPic3",
    "HoldableSpritePicture_SampleSPic1",  "HoldableSpritePicture_SampleSPic2",  "HoldableSpritePicture_SampleSPic3",
    "PlanePictureScriptPlayer_SamplePPic1", "PlanePictureScriptPlayer_SamplePPic2", "PlanePictureScriptPlayer_SamplePPic3",
    "SpritePictureScriptPlayer_SampleSPic1", "SpritePictureScriptPlayer_SampleSPic2", "SpritePictureScriptPlayer_SampleSPic3",
};

// A level that is made but not current, so that the test drives births and deaths itself.
struct RegistryFixture : ::testing::Test {
    // Members are destroyed in reverse order, so the level goes before the log and the game it
    // points to.
    RunningGame g;
    CallLog log;
    std::unique_ptr<TestLevel> level;
    GameObjectManager* m = nullptr;

    void SetUp() override {
        g.startUp();
        level = std::make_unique<TestLevel>(&g.game, 5, &log);
        m = level->gameObjectManager();
    }
    // The manager takes ownership and the test keeps a plain pointer, which is good only while the
    // object stays registered. The unique name must be free, since a taken one is refused.
    template <class T, class... A>
    T* add(A&&... args) {
        auto o = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = o.get();
        EXPECT_TRUE(m->registerObject(std::move(o)));
        return raw;
    }
};

TEST_F(RegistryFixture, TemplatesAreMadeInOrderAndRegisteredOnlyWhileCurrent) {
    ASSERT_EQ(m->templates().size(), 18u);
    for (std::size_t i = 0; i < 18; ++i) {
        const BuildableGameObject& t = *m->templates()[i];
        EXPECT_EQ(t.uniqueName(), kTemplates[i]);
        EXPECT_EQ(t.nickName(), kTemplates[i]);
        EXPECT_EQ(t.getBuildClassAlias(), kTemplates[i]);
        EXPECT_EQ(t.getTexturePath(), "t_samplepic" + std::to_string(i + 1) + ".png");
        EXPECT_FALSE(t.bBuilt());
        // The templates exist and their classes are known, but no lookup finds them before the
        // level is current.
        EXPECT_EQ(m->findByName(kTemplates[i]), nullptr);
        EXPECT_NE(GameBuildClassTable::find(kTemplates[i]), nullptr);
        EXPECT_TRUE(wk::amf::AmfAliasRegistry::global().isRegistered(kTemplates[i]));
    }
    EXPECT_EQ(m->templates()[0]->bgoTextureHeight(), 1024);
    EXPECT_EQ(m->templates()[8]->bgoTextureWidth(), 256);

    m->gotToBeCurrent();
    int acting = 0;
    for (std::size_t i = 0; i < 18; ++i) {
        const BuildableGameObject* t = m->templates()[i].get();
        EXPECT_EQ(m->findByName(kTemplates[i]), t);
        ASSERT_NE(t->bgoEntity(), nullptr);
        EXPECT_EQ(t->bgoEntity()->parent(), nullptr) << "unbuilt templates stay out of the scene";
        // The size depends only on the place within the group of three. Index 8 has 8 % 3 = 2 and
        // so measures 102.4 by 51.2.
        const double w[3] = {51.2, 102.4, 102.4};
        const double h[3] = {102.4, 102.4, 51.2};
        EXPECT_EQ(t->bgoEntity()->scale(), glm::dvec3(w[i % 3], h[i % 3], 1.0));
        const bool holdable = i >= 6 && i < 12;
        EXPECT_EQ(t->bgoCustomSetting()->bSupportHoldModel, holdable) << kTemplates[i];
        EXPECT_EQ(t->bgoCustomSetting()->holdPoint().y, 1.0);
        acting += m->isActing(t) ? 1 : 0;
        // Only the script players act, indices 12 to 17, which makes the six counted below.
        EXPECT_EQ(m->isActing(t), i >= 12);
    }
    EXPECT_EQ(acting, 6);
    // The default record was stored at once under the template's own name.
    EXPECT_NE(CustomSetting::fromAmf(*g.game.store().value("default", "PlanePicture_SamplePPic1_s.dat")), nullptr);

    GameScriptManager& scripts = *level->gameScriptManager();
    const std::string words = "[fly]";
    // One plain picture and two script players get an input script, so the checks after the deaths
    // can tell the two kinds apart.
    for (const char* name : {kTemplates[0], kTemplates[12], kTemplates[17]}) scripts.updateInputScriptForSayForNow(name, &words);
    m->ceaseToBeCurrent();
    for (const char* name : kTemplates) EXPECT_EQ(m->findByName(name), nullptr);
    EXPECT_TRUE(m->getActingGameObject_v().empty());
    // Script players drop their input scripts at death; other templates have none to drop.
    EXPECT_EQ(scripts.levelInputScript_d().count(kTemplates[12]), 0u);
    EXPECT_EQ(scripts.levelInputScript_d().count(kTemplates[17]), 0u);
    EXPECT_EQ(scripts.levelInputScript_d().count(kTemplates[0]), 1u);
}

// The marker is switched off for a plain template even when its stored record has it on, but the
// rest of the record, such as the hold point, is kept. A holdable template whose record has it off
// is not switched on either.
TEST_F(RegistryFixture, NonHoldableTemplatesSwitchTheStoredHoldMarkerOff) {
    CustomSetting stored;
    stored.bSupportHoldModel = true;
    stored.holdPoint() = {0.25, 0.75};
    // The records have to be in the store before the level becomes current, because the templates
    // load them then.
    g.game.store().put("default", "PlanePicture_SamplePPic2_s.dat", stored.toAmf());
    stored.bSupportHoldModel = false;
    g.game.store().put("default", "HoldablePlanePicture_SamplePPic2_s.dat", stored.toAmf());
    m->gotToBeCurrent();
    const CustomSetting* plane = m->templates()[1]->bgoCustomSetting();
    EXPECT_FALSE(plane->bSupportHoldModel);
    EXPECT_EQ(plane->holdPoint().x, 0.25);
    EXPECT_FALSE(m->templates()[7]->bgoCustomSetting()->bSupportHoldModel) << "holdable ones keep the record";
}

// The first fields of a line are the class, the unique name, the nickname and the texture. Making
// the object reads these but neither registers it nor marks it as built.
TEST_F(RegistryFixture, FactoryMakesAnUnbuiltObjectNamedByTheLine) {
    const GameBuildClassTable::BuildClass* c = GameBuildClassTable::find("HoldableSpritePicture_SampleSPic2");
    ASSERT_NE(c, nullptr);
    auto o = c->buildObject("HoldableSpritePicture_SampleSPic2;ob7;My Kite;t_samplepic11.png;1;2;3;0;0;0;1;1;1;0;0;0;",
                            level.get());
    ASSERT_NE(o, nullptr);
    auto* picture = dynamic_cast<HoldableSpritePicture_SampleSPic2*>(o.get());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(o->uniqueName(), "ob7");
    EXPECT_EQ(o->nickName(), "My Kite");
    EXPECT_FALSE(picture->bBuilt());
    EXPECT_EQ(picture->getTexturePath(), "t_samplepic11.png");
    auto unnamed = GameBuildClassTable::find("PlanePicture_SamplePPic1")->buildObject("PlanePicture_SamplePPic1;ob8;;;", level.get());
    // With no nickname in the line, the unique name takes its place.
    EXPECT_EQ(unnamed->nickName(), "ob8");
}

TEST_F(RegistryFixture, BuildingFromALinePlacesTheObjectAndWritesTheLineBack) {
    m->gotToBeCurrent();
    // The long fraction needs all its 17 digits to come back as the same double. Comparing the
    // written line with this one shows that no digit is lost and that whole numbers get no decimal
    // point.
    const std::string line = "PlanePicture_SamplePPic3;ob3;Sign;t_samplepic3.png;10;-2.5;0.30000000000000004;0;90;0;"
                             "102.4;51.2;1;255;-255;0;";
    const GameBuildClassTable::BuildClass* c = GameBuildClassTable::find("PlanePicture_SamplePPic3");
    // Making and building are two steps. The first creates the object from the line, the second
    // takes ownership, registers and places it, and answers null when it refuses.
    GameObject* built = c->build(c->buildObject(line, level.get()), line);
    ASSERT_NE(built, nullptr);
    auto* picture = static_cast<BuildableGameObject*>(built);
    EXPECT_EQ(m->findByName("ob3"), built);
    EXPECT_TRUE(picture->bBuilt());
    EXPECT_EQ(picture->clonedTexturePath(), "t_samplepic3.png");
    EXPECT_EQ(picture->getTexturePath(), "ob3_p.png") << "a built template names its own texture";
    EXPECT_EQ(picture->bgoEntity()->parent(), static_cast<wk::SceneNode*>(&level->scene())) << "built pictures are in the scene";
    EXPECT_EQ(picture->bgoEntity()->position(), glm::dvec3(10, -2.5, 0.30000000000000004));
    EXPECT_EQ(picture->bgoEntity()->scale(), glm::dvec3(102.4, 51.2, 1));
    EXPECT_EQ(c->getBuildScriptWords(*built), line);
    EXPECT_EQ(c->getBuildScriptWords(*m->templates()[0]), std::nullopt) << "another class";

    // A taken name, a short line and an object of another class are refused.
    EXPECT_EQ(c->build(c->buildObject(line, level.get()), line), nullptr);
    // A line this short is enough to make an object but not to build one, since it lacks the
    // numbers for placing it. The refused object leaves no name behind.
    EXPECT_EQ(c->build(c->buildObject("PlanePicture_SamplePPic3;ob4;;", level.get()), "PlanePicture_SamplePPic3;ob4;;"), nullptr);
    EXPECT_EQ(c->build(std::make_unique<EntityObject>("ob5", level.get()), line), nullptr);
    EXPECT_EQ(m->findByName("ob4"), nullptr);
    EXPECT_EQ(m->findByName("ob5"), nullptr);
}

// The object c is registered after a but is born before it, because shared elements come first.
// The templates are registered between the two, which is what the "sees templates" entries show.
TEST_F(RegistryFixture, BirthsRunSharedElementsThenTemplatesThenTheRest) {
    auto templatesRegistered = [this] { return m->findByName(kTemplates[17]) != nullptr ? "yes" : "no"; };
    auto* a = add<EntityObject>("a", level.get(), &log);
    auto* c = add<LoggingCommon>("c", level.get(), &log);
    a->onBirth = [&] { log.add(std::string("a sees templates: ") + templatesRegistered()); };
    c->onBirth = [&] { log.add(std::string("c sees templates: ") + templatesRegistered()); };
    auto* b = add<EntityObject>("b", level.get(), &log);
    // An object born during the births is born once, by registerThenBirth.
    b->onBirth = [&] { m->registerThenBirth(std::make_unique<EntityObject>("late", level.get(), &log)); };

    m->gotToBeCurrent();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"c.birth", "c sees templates: no", "a.birth",
                                                   "a sees templates: yes", "b.birth", "late.birth"}));

    log.clear();
    m->ceaseToBeCurrent();
    // Deaths run against the order of registration, which was a, c, b, late. They do not mirror
    // the births, or c would have died last.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"late.death", "b.death", "c.death", "a.death"}));
    EXPECT_EQ(m->findByName("a"), a) << "the level's own objects stay registered";
    EXPECT_EQ(m->findByName(kTemplates[0]), nullptr);
}

// The deaths run from the last registered object back, so k goes first and takes a with it. The
// walk then reaches b and must skip a, which is already gone from the registry and may no longer
// be touched.
TEST_F(RegistryFixture, AnObjectKilledByAnotherDeathDiesOnce) {
    m->gotToBeCurrent();
    auto* a = add<EntityObject>("a", level.get(), &log);
    auto* b = add<EntityObject>("b", level.get(), &log);
    b->onTick = nullptr;
    log.clear();
    struct Killer : EntityObject {
        using EntityObject::EntityObject;
        void actOnDeath() override {
            // The base call comes first, so that k's own death is logged before that of its
            // victim.
            EntityObject::actOnDeath();
            if (victim) gameLevel()->gameObjectManager()->deathThenUnRegister(victim);
        }
        GameObject* victim = nullptr;
    };
    auto* k = add<Killer>("k", level.get(), &log);
    k->victim = a;
    m->ceaseToBeCurrent();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"k.death", "a.death", "b.death"}));
    EXPECT_EQ(m->findByName("a"), nullptr);
    // Only the object that was unregistered on the way is gone. One that merely died with the
    // level can still be found.
    EXPECT_EQ(m->findByName("b"), b);
}

// The fixture's level already has an object of this name. Neither way of registering may replace
// it, give the newcomer a birth or add a second entry under the nickname.
TEST_F(RegistryFixture, RegisterRefusesATakenNameAndTheRefusedObjectIsNotBorn) {
    EXPECT_FALSE(m->registerObject(std::make_unique<EntityObject>("spiritplayer", level.get(), &log)));
    EXPECT_EQ(m->registerThenBirth(std::make_unique<EntityObject>("spiritplayer", level.get(), &log)), nullptr);
    EXPECT_TRUE(log.calls.empty());
    EXPECT_NE(dynamic_cast<RecordingSpirit*>(m->getSpiritPlayer()), nullptr);
    EXPECT_EQ(m->findByNickNameForUniqueName_a("spiritplayer")->size(), 1u);
}

TEST_F(RegistryFixture, NicknameLookupsWithTypeFilters) {
    auto* a = add<EntityObject>("a", level.get(), nullptr, "twin");
    auto* b = add<PlanePicture_SamplePPic1>("b", level.get(), "twin");
    // Among objects that share a nickname, the first registered one that fits the requested type
    // wins. The plain search gives a, and the search for holdable objects passes over it to b.
    EXPECT_EQ(m->findByAnyName("twin"), a);
    EXPECT_EQ(m->findByAnyName<IHoldableGameObject>("twin"), b);
    EXPECT_EQ(m->findByAnyName<IFocusable>("twin"), a);
    EXPECT_EQ(m->findByAnyName("nobody"), nullptr);
    EXPECT_EQ(*m->findByNickNameForUniqueName_a("twin"), (std::vector<std::string>{"a", "b"}));

    // A unique-name hit of the wrong type does not end the search.
    EXPECT_EQ(m->findByAnyName<IHoldableGameObject>("a"), nullptr);
    auto* c = add<HoldablePlanePicture_SamplePPic1>("c", level.get(), "a");
    EXPECT_EQ(m->findByAnyName<IHoldableGameObject>("a"), c);
    // Without a filter a unique name beats a nickname, so a is found although c carries "a" as its
    // nickname.
    EXPECT_EQ(m->findByAnyName("a"), a);
    EXPECT_EQ(m->findByAnyName<SpiritPlayer>("a"), nullptr);
}

TEST_F(RegistryFixture, RenamesAndUnregistersKeepTheNicknameIndex) {
    auto* a = add<EntityObject>("a", level.get(), nullptr, "twin");
    add<EntityObject>("b", level.get(), nullptr, "twin");
    a->renameNickname("twin");  // the same nickname: moves to the end
    EXPECT_EQ(*m->findByNickNameForUniqueName_a("twin"), (std::vector<std::string>{"b", "a"}));
    // An empty nickname is ignored and the old one stays.
    a->renameNickname("");
    EXPECT_EQ(a->nickName(), "twin");
    a->renameNickname("solo");
    EXPECT_EQ(*m->findByNickNameForUniqueName_a("twin"), (std::vector<std::string>{"b"}));
    EXPECT_EQ(m->findByAnyName("solo"), a);

    const auto orderBefore = m->registrationOrder();
    EntityObject stranger("b", level.get(), nullptr, "twin");  // same names, never registered
    // Objects are told apart by address and not by name. The stranger lives on the stack, so the
    // registry must not hand back its own b in answer to it.
    EXPECT_EQ(m->unRegister(&stranger), nullptr);
    // No object has the unique name "nobody", so nothing moves and no list is started for "other".
    m->renameNickname("twin", "other", "nobody");
    EXPECT_EQ(m->registrationOrder(), orderBefore);
    EXPECT_EQ(*m->findByNickNameForUniqueName_a("twin"), (std::vector<std::string>{"b"}));
    EXPECT_EQ(m->findByNickNameForUniqueName_a("other"), nullptr);

    // Ownership returns to the caller, which keeps the pointer a good for as long as this holder
    // lives.
    std::unique_ptr<GameObject> back = m->unRegister(a);
    EXPECT_EQ(back.get(), a);
    EXPECT_EQ(m->findByNickNameForUniqueName_a("solo"), nullptr) << "an emptied list is dropped";
    EXPECT_EQ(m->findByName("a"), nullptr);
}

// The list grows from a to a, b and then to c, a, b when c is put at position 0. Asking for
// position 0 for a once more changes nothing.
TEST_F(RegistryFixture, ActingListPlacesAndKeepsObjects) {
    auto* a = add<EntityObject>("a", level.get());
    auto* b = add<EntityObject>("b", level.get());
    auto* c = add<EntityObject>("c", level.get());
    m->registerActing(a, 1);  // past the end of an empty list: appended
    m->registerActing(b);
    m->registerActing(c, 0);
    m->registerActing(a, 0);  // already acting: stays in its place
    EXPECT_EQ(m->getActingGameObject_v(), (std::vector<GameObject*>{c, a, b}));
    m->unRegisterActing(a);
    // Removing an object that is no longer in the list has no effect.
    m->unRegisterActing(a);
    EXPECT_FALSE(m->isActing(a));
    EXPECT_EQ(m->getActingGameObject_v(), (std::vector<GameObject*>{c, b}));
}

// The object ends its own life inside a function stored in itself. If it were released at once,
// the rest of that function would run on freed memory.
TEST_F(RegistryFixture, AnObjectKilledDuringItsOwnTickIsReleasedAfterTheWalk) {
    m->gotToBeCurrent();
    auto* a = add<EntityObject>("a", level.get(), &log);
    auto* b = add<EntityObject>("b", level.get(), &log);
    m->registerActing(a);
    m->registerActing(b);
    bool alive = true;
    a->onTick = [&] {
        m->deathThenUnRegister(a);
        // The name is gone from the registry as soon as the call returns, even though the object
        // itself is still there to be read.
        alive = m->findByName("a") != nullptr;
        log.add(a->uniqueName() + " still readable");  // the object is released after the walk
    };
    log.clear();
    m->walkActing([](GameObject* o) { o->actOnTimeTick(); });
    EXPECT_FALSE(alive);
    // The walk goes on to b although the entry before it was removed from the list, so no tick is
    // skipped.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"a.tick", "a.death", "a still readable", "b.tick"}));
}

}  // namespace
