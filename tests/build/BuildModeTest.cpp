/*
 * Drives build mode as a user would: entering it, clicking objects, saying menu words, holding
 * keys across renders and leaving again. Templates stand in a grid before the camera and can be
 * cloned; the built copies can be edited or deleted and are stored as script lines. The registry
 * holds the state that the tests follow, namely the selection, the edit state and the word list,
 * which clicks, words and keys change together. Level time stands still until the word "game" ends
 * the mode.
 */
#include "tests/build/BuildModeWorld.h"

#include "obj/player/spirit/CameraMovementController.h"
#include "obj/system/GOCommonElementIcon.h"
#include "platform/scene/MaterialSetting.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Key codes of the pad's letters.
struct Keys {
    // The codes equal the ASCII values of the capital letters.
    static constexpr int W = 87, A = 65, S = 83, D = 68, I = 73, J = 74, K = 75, L = 76, C = 67, N = 78;
};

// Turns a point given relative to the camera into scene coordinates; the 1.0 makes the camera's
// position count as well as its rotation.
glm::dvec3 cameraPoint(const wk::Camera& camera, const glm::dvec3& local) {
    return glm::dvec3(camera.sceneTransform() * glm::dvec4(local, 1.0));
}

bool finite(const glm::dmat4& m) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r])) return false;
    return true;
}

void expectNear(const glm::dvec3& a, const glm::dvec3& b, double eps = 1e-6) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Index of a template by kind: planes, then sprites, in each row.
constexpr std::size_t PLANE = 0;
// The grid has six columns, so index i stands in column i % 6, and PLANE and SPRITE both lie in
// the first row.
constexpr std::size_t SPRITE = 3;

// The fixture gives a test one fresh world. Tests that loop over setups make their own world per
// pass instead, so that nothing carries over from the pass before.
class BuildMode : public ::testing::Test {
protected:
    BuildModeWorld w;
    GameObjectManager& reg() { return w.registry(); }
    // A built copy of a template, made outside build mode and put below the grid's place, apart
    // from other copies.
    BuildableGameObject& built(std::size_t templateIndex) {
        BuildableGameObject& copy = *w.templ(templateIndex).clone();
        // The index spreads the copies sideways: template 0 gives x = -200 and template 3 gives x
        // = 40. At depth 300 they stand nearer to the camera than the grid at 512.
        copy.getMainEntity()->setPosition(cameraPoint(w.camera(), {(double(templateIndex) - 2.5) * 80, -60, 300}));
        return copy;
    }
    // In build mode with obj selected (by click) in the given edit state word.
    void selectInState(BuildableGameObject& obj, const std::string& word) {
        // A click on an object that is already selected can drop the selection, so obj must not be
        // selected when this is called. The ASSERT leaves just this helper, not the test that
        // called it.
        w.clickOn(obj);
        ASSERT_EQ(reg().ref_BGO_Change(), &obj);
        w.say(word);
    }
};

TEST_F(BuildMode, EnteringSetsTheGridAlongTheSceneAxesWhateverTheCameraHeading) {
    struct Case {
        glm::dvec3 position;
        glm::dvec3 rotation;
    };
    // The headings and pitches differ so that a grid turned with the camera would fail the checks
    // below.
    const Case cases[] = {{{0, 100, 0}, {0, 0, 0}}, {{50, 200, -30}, {-20, 90, 0}}, {{-400, 0, 900}, {15, -135, 0}}};
    for (const Case& c : cases) {
        BuildModeWorld world;
        wk::Camera& cam = world.camera();
        cam.setPosition(c.position);
        cam.setRotation(c.rotation);
        const glm::dvec3 ahead = cameraPoint(cam, {0, 0, 512});
        const double eye = cam.scenePosition().y;
        // One template is turned beforehand, so the zero rotation expected below has to come from
        // entering build mode.
        world.templ(4).getMainEntity()->setRotation({10, 20, 30});
        world.startBuild();

        ASSERT_TRUE(world.registry().bBuilding());
        for (std::size_t i = 0; i < 18; ++i) {
            wk::Entity* e = world.templ(i).getMainEntity();
            EXPECT_EQ(e->parent(), &world.level().scene());
            // The grid is centred on the point 512 ahead in x and z but stays at eye height,
            // whatever the camera's pitch. Template 0 is at -320 across and 128 up, and template
            // 17 at 320 across and 128 down.
            expectNear(e->position(), {ahead.x + 128.0 * (double(i % 6) - 2.5), eye + (1.0 - double(i / 6)) * 128.0, ahead.z});
            expectNear(e->rotation(), glm::dvec3(0.0));
        }
        EXPECT_EQ(world.registry().ref_BGO_Change(), nullptr);
        EXPECT_EQ(world.registry().changeState(), GameObjectManager::CHANGESTATE_NONE);
        EXPECT_EQ(world.registry().buildMenu_v(), &GameObjectManager::Build_Menu1_v);
        // Entering build mode also stores the level's input script.
        EXPECT_TRUE(world.game.store().has("default", GameScriptManager::getInputScriptPath(world.level().currentIndex())));

        // The level stands still while building.
        const int t = world.level().levelTime();
        world.render(3);
        EXPECT_EQ(world.level().levelTime(), t);
    }
}

TEST_F(BuildMode, ABuildableAttentionTargetBecomesTheSelectionInStateNone) {
    BuildableGameObject& copy = built(PLANE);
    // The attention target is set by name before building starts, because the selection is taken
    // from it on entry.
    w.spirit().setRef_AttentionFGOName(copy.uniqueName());
    w.startBuild();
    EXPECT_EQ(reg().ref_BGO_Change(), &copy);
    // A click on a built copy would give the move state; a selection taken over on entry stays in
    // state none.
    EXPECT_EQ(reg().changeState(), GameObjectManager::CHANGESTATE_NONE);
    // State none: the keys fly the camera, the object stays.
    const glm::dvec3 before = copy.getMainEntity()->position();
    const glm::dvec3 cam = w.camera().position();
    w.hold(Keys::W);
    w.render();
    w.release(Keys::W);
    expectNear(copy.getMainEntity()->position(), before);
    // The distance depends on the camera controller, so this asks just for a clear movement and
    // not for an exact amount.
    EXPECT_GT(glm::length(w.camera().position() - cam), 1.0);
}

TEST_F(BuildMode, WordListsAndClicksFollowTheKindOfSelection) {
    BuildableGameObject& plane = built(PLANE);
    BuildableGameObject& sprite = built(SPRITE);
    w.startBuild();
    w.render();
    using M = GameObjectManager;
    struct Step {
        BuildableGameObject* click;  // none: a click on empty space
        BuildableGameObject* selection;
        // Compared by address, so the registry must point at the shared list itself and not at a
        // copy with the same words.
        const std::vector<std::string>* list;
        int state;
    };
    BuildableGameObject* templ = &w.templ(PLANE + 1);
    // The order matters, since a step starts from the selection the one before left. A click on
    // empty space keeps the plane selected, a second click on the sprite drops it, and a third
    // selects it again. A template gets its own list and no edit state.
    const Step steps[] = {
        {templ, templ, &M::Build_Menu2_v, M::CHANGESTATE_NONE},
        {&plane, &plane, &M::Build_Menu4_v, M::CHANGESTATE_MOVE},
        {nullptr, &plane, &M::Build_Menu4_v, M::CHANGESTATE_MOVE},
        {&sprite, &sprite, &M::Build_Menu3_v, M::CHANGESTATE_MOVE},
        {&sprite, nullptr, &M::Build_Menu1_v, M::CHANGESTATE_NONE},
        {&sprite, &sprite, &M::Build_Menu3_v, M::CHANGESTATE_MOVE},
    };
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(n++);
        if (s.click) {
            w.clickOn(*s.click);
        } else {
            w.clickAt(cameraPoint(w.camera(), {0, -100, 200}));  // below the grid, above the copies
        }
        EXPECT_EQ(reg().ref_BGO_Change(), s.selection);
        EXPECT_EQ(reg().buildMenu_v(), s.list);
        EXPECT_EQ(reg().changeState(), s.state);
    }
}

TEST_F(BuildMode, TheTagHangsBelowTheSelectionAndCyclesItsColours) {
    BuildableGameObject& plane = built(PLANE);
    w.startBuild();
    w.clickOn(plane);
    w.render();
    // The selection goes to a template and back, so the tag has to be hung on the plane anew and
    // not just left there.
    w.clickOn(w.templ(2));
    w.clickOn(plane);
    wk::Mesh* tag = w.shared().labelControl();
    EXPECT_EQ(tag->parent(), plane.getMainEntity());
    EXPECT_EQ(tag->parentMode(), wk::ParentMode::PositionOnly);
    EXPECT_EQ(tag->parentJoint(), -1);
    expectNear(tag->position(), {0, -12, 0});

    // The underline is drawn in the tag's colour: look for a pixel of exactly it.
    auto hasColour = [&](std::uint32_t rgb) {
        // The top byte is the alpha, and it must be full: blended pixels at the edges of the
        // drawing could otherwise be mistaken for the colour.
        const wk::Image* image = w.shared().labelImage(tag);
        for (int y = 0; y < image->height(); ++y)
            for (int x = 0; x < image->width(); ++x)
                if ((image->getPixel32(x, y) >> 24) == 0xFF && image->getPixel(x, y) == rgb) return true;
        return false;
    };
    const std::uint32_t colours[] = {0xFFFF70u, 0x70FFFFu, 0xFF70FFu};
    for (int k = 0; k < 4; ++k) {
        // Read before the render, because the tag takes its colour from the count at which the
        // frame starts.
        const int count = w.level().renderCount();
        w.render();
        // A colour lasts six counts and the cycle eighteen: count 7 gives 7 / 6 = 1, the second
        // colour, and count 14 gives the third.
        EXPECT_TRUE(hasColour(colours[(count % 18) / 6])) << count;
        w.render(6);
    }
}

TEST_F(BuildMode, HeldKeysActByEditState) {
    using M = GameObjectManager;
    struct Case {
        const char* word;
        int key;
        glm::dvec3 move, rotate, scale, colour, camera;
    };
    const glm::dvec3 z(0.0);
    const Case cases[] = {
        {"move", Keys::W, {0, 10, 0}, z, z, z, {0, 10, 0}},
        {"move", Keys::S, {0, -10, 0}, z, z, z, {0, -10, 0}},
        {"move", Keys::A, {-10, 0, 0}, z, z, z, {-10, 0, 0}},
        {"move", Keys::D, {10, 0, 0}, z, z, z, {10, 0, 0}},
        {"move", Keys::J, {0, 0, 10}, z, z, z, {0, 0, 10}},
        {"move", Keys::L, {0, 0, -10}, z, z, z, {0, 0, -10}},
        {"move", Keys::I, z, z, z, z, z},
        {"move", Keys::K, z, z, z, z, z},
        {"rotate", Keys::W, z, {0.5, 0, 0}, z, z, z},
        {"rotate", Keys::S, z, {-0.5, 0, 0}, z, z, z},
        {"rotate", Keys::A, z, {0, 0.5, 0}, z, z, z},
        {"rotate", Keys::D, z, {0, -0.5, 0}, z, z, z},
        {"rotate", Keys::J, z, {0, 0, 0.5}, z, z, z},
        {"rotate", Keys::L, z, {0, 0, -0.5}, z, z, z},
        {"rotate", Keys::I, z, z, z, z, z},
        {"rotate", Keys::K, z, z, z, z, z},
        {"scale", Keys::W, z, z, {0, 0.5, 0}, z, z},
        {"scale", Keys::S, z, z, {0, -0.5, 0}, z, z},
        {"scale", Keys::A, z, z, {0.5, 0, 0}, z, z},
        {"scale", Keys::D, z, z, {-0.5, 0, 0}, z, z},
        {"scale", Keys::J, z, z, {0.5, 0.5, 0}, z, z},
        {"scale", Keys::L, z, z, {-0.5, -0.5, 0}, z, z},
        {"scale", Keys::I, z, z, z, z, z},
        {"scale", Keys::K, z, z, z, z, z},
        {"color", Keys::W, z, z, z, {1, 0, 0}, z},
        {"color", Keys::S, z, z, z, {-1, 0, 0}, z},
        {"color", Keys::A, z, z, z, {0, 1, 0}, z},
        {"color", Keys::D, z, z, z, {0, -1, 0}, z},
        {"color", Keys::J, z, z, z, {0, 0, 1}, z},
        {"color", Keys::L, z, z, z, {0, 0, -1}, z},
        {"color", Keys::I, z, z, z, {1, 1, 1}, z},
        {"color", Keys::K, z, z, z, {-1, -1, -1}, z},
    };
    BuildableGameObject& plane = built(PLANE);
    w.startBuild();
    w.clickOn(plane);
    wk::Entity* e = plane.getMainEntity();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.word) + " " + std::to_string(c.key));
        w.say(c.word);
        // Taken after the word and before the key, so the differences below belong to this one
        // render.
        const glm::dvec3 p = e->position(), r = e->rotation(), s = e->scale(), cam = w.camera().position();
        // This has to be a copy: the setting is changed in place, and a reference would show no
        // difference.
        const wk::ColorTransform ct = plane.bgoMaterialSetting()->colorTransform;
        const double rates[] = {plane.moveObjectRate(), plane.rotateObjectRate(), plane.scaleObjectRate()};
        w.hold(c.key);
        w.render();
        w.release(c.key);
        expectNear(e->position() - p, c.move);
        expectNear(e->rotation() - r, c.rotate);
        expectNear(e->scale() - s, c.scale);
        expectNear(w.camera().position() - cam, c.camera);
        const wk::ColorTransform& now = plane.bgoMaterialSetting()->colorTransform;
        expectNear({now.redOffset - ct.redOffset, now.greenOffset - ct.greenOffset, now.blueOffset - ct.blueOffset},
                   c.colour);
        const double after[] = {plane.moveObjectRate(), plane.rotateObjectRate(), plane.scaleObjectRate()};
        const int stateIndex = reg().changeState();
        for (int k = 0; k < 3; ++k) {
            const double expected =
                rates[k] + (k == stateIndex && stateIndex != M::CHANGESTATE_COLOR
                                ? (c.key == Keys::I ? 0.1 : c.key == Keys::K ? -0.1 : 0.0)
                                : 0.0);
            EXPECT_NEAR(after[k], expected, 1e-9);
        }
        // Back to the default rates for the next case.
        plane.setMoveObjectRate(250);
        plane.setRotateObjectRate(12.5);
        plane.setScaleObjectRate(12.5);
    }
}

TEST_F(BuildMode, RateKeysThenAMoveAndTheColourBound) {
    BuildableGameObject& plane = built(PLANE);
    w.startBuild();
    selectInState(plane, "move");
    w.hold(Keys::I);
    w.render(5);
    w.release(Keys::I);
    // Five renders add 0.1 each to the default of 250.
    EXPECT_NEAR(plane.moveObjectRate(), 250.5, 1e-9);
    EXPECT_EQ(w.message(), "Move Rate+0.1=250.5");
    const double y = plane.getMainEntity()->position().y;
    w.hold(Keys::W);
    w.render();
    w.release(Keys::W);
    // The changed rate takes effect at once: 250.5 / 25 = 10.02.
    EXPECT_NEAR(plane.getMainEntity()->position().y - y, 10.02, 1e-9);

    w.say("color");
    w.hold(Keys::W);
    // 300 renders at one step each would run past the top of the range, so the offset has to stop
    // at 255.
    w.render(300);
    w.release(Keys::W);
    EXPECT_EQ(plane.bgoMaterialSetting()->colorTransform.redOffset, 255);
}

TEST_F(BuildMode, WithNothingSelectedTheKeysFlyTheCamera) {
    w.startBuild();
    const glm::dvec3 cam = w.camera().position();
    const glm::dvec3 t = w.templ(0).getMainEntity()->position();
    w.hold(Keys::D);
    w.render();
    w.release(Keys::D);
    EXPECT_GT(glm::length(w.camera().position() - cam), 1.0);
    expectNear(w.templ(0).getMainEntity()->position(), t);
}

TEST_F(BuildMode, AScaleDrivenThroughZeroStillClonesAndStoresFiniteFields) {
    BuildableGameObject& plane = built(PLANE);
    w.startBuild();
    selectInState(plane, "scale");
    // Starting from exactly 1 makes the second step land on zero, where the transform can't be
    // inverted and a division would give values that aren't finite.
    plane.getMainEntity()->setScale(glm::dvec3(1.0));
    w.hold(Keys::L);
    w.render(3);  // 1 -> 0.5 -> 0 -> -0.5
    w.release(Keys::L);
    EXPECT_NEAR(plane.getMainEntity()->scale().x, -0.5, 1e-9);
    w.say("clone");
    BuildableGameObject* copy = reg().ref_BGO_Change();
    // The clone takes over the selection, and both checks must hold before the copy is used below.
    ASSERT_NE(copy, &plane);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(finite(copy->getMainEntity()->sceneTransform()));
    w.render();
    w.clickOn(*copy);
    w.say("game");
    // One line for the plane and one for its copy.
    ASSERT_EQ(w.lines().size(), 2u);
    for (const std::string& line : w.lines()) EXPECT_EQ(line.find("NaN"), std::string::npos) << line;
}

TEST_F(BuildMode, GameLeavesAndEveryLineIsRewrittenFromItsObject) {
    BuildableGameObject& plane = built(PLANE);
    w.startBuild();
    selectInState(plane, "move");
    w.hold(Keys::D);
    w.render(2);
    w.release(Keys::D);
    // Taken before leaving, to be compared with the object that the stored line builds later.
    const glm::dvec3 at = plane.getMainEntity()->scenePosition();
    w.say("game");
    EXPECT_FALSE(reg().bBuilding());
    EXPECT_EQ(reg().ref_BGO_Change(), nullptr);
    EXPECT_EQ(reg().changeState(), GameObjectManager::CHANGESTATE_NONE);
    // Leaving takes the move bitmap off the display, detaches the tag and removes the templates
    // from the scene.
    EXPECT_EQ(w.game.getChildIndex(*w.shared().moveBmp()), -1);
    EXPECT_EQ(w.shared().labelControl()->parent(), nullptr);
    for (std::size_t i = 0; i < 18; ++i) EXPECT_EQ(w.templ(i).getMainEntity()->parent(), nullptr);

    // The stored line places the object where it was left.
    const std::string name = plane.uniqueName();
    GameLevel* old = &w.level();
    w.game.requestToBeCurrent(w.level().currentIndex(), {}, false);
    // The level is exchanged during rendering, so this waits until a different one is current and
    // has been rendered once. The limit of 20 keeps a failed switch from looping forever, and the
    // old pointer is compared but not followed.
    for (int i = 0; i < 20 && (&w.level() == old || w.level().renderCount() == 0); ++i) w.render();
    auto* rebuilt = dynamic_cast<BuildableGameObject*>(w.registry().findByName(name));
    ASSERT_NE(rebuilt, nullptr);
    expectNear(rebuilt->getMainEntity()->scenePosition(), at, 1e-6);
}

TEST_F(BuildMode, CloningATemplatePlacesTheCopyBeforeTheCamera) {
    for (std::size_t index : {PLANE, SPRITE}) {
        BuildModeWorld world;
        world.startBuild();
        BuildableGameObject& templ = world.templ(index);
        world.clickOn(templ);
        // The expected place is worked out independently: one unit along each scene axis from the
        // template, then 16 up and 16 nearer in the camera's own axes. With an unturned camera
        // that adds up to (1, 17, -15).
        const glm::dvec3 start = templ.getMainEntity()->scenePosition() + glm::dvec3(1.0);
        // Must be read before the clone, since the camera turns towards the copy afterwards.
        const glm::dmat4 cam = world.camera().sceneTransform();
        glm::dvec3 local = glm::dvec3(glm::inverse(cam) * glm::dvec4(start, 1.0));
        local += glm::dvec3(0, 16, -16);
        const glm::dvec3 expected = glm::dvec3(cam * glm::dvec4(local, 1.0));

        world.tap({Keys::C});
        BuildableGameObject* copy = world.registry().ref_BGO_Change();
        ASSERT_NE(copy, nullptr);
        ASSERT_TRUE(copy->bBuilt());
        expectNear(copy->getMainEntity()->scenePosition(), expected, 1e-6);
        EXPECT_EQ(copy->getMainEntity()->parent(), &world.level().scene());
        EXPECT_EQ(world.registry().changeState(), GameObjectManager::CHANGESTATE_MOVE);
        EXPECT_EQ(world.registry().buildMenu_v(),
                  index == SPRITE ? &GameObjectManager::Build_Menu3_v : &GameObjectManager::Build_Menu4_v);
        // The move bitmap belongs directly above the level in the display order.
        EXPECT_EQ(world.game.getChildIndex(*world.shared().moveBmp()), world.game.getChildIndex(world.level()) + 1);
        // The copy has a line of its own, while the template it came from has none.
        EXPECT_EQ(world.lines().size(), 1u);
        // The camera now looks at the copy.
        const glm::dvec3 seen = glm::dvec3(world.camera().inverseSceneTransform() *
                                           glm::dvec4(copy->getMainEntity()->scenePosition(), 1.0));
        // Zero across and zero up in camera space, with a positive depth, means that the copy is
        // straight ahead.
        EXPECT_NEAR(seen.x, 0.0, 1e-6);
        EXPECT_NEAR(seen.y, 0.0, 1e-6);
        EXPECT_GT(seen.z, 0.0);
    }
}

TEST_F(BuildMode, CAndNInOneRenderCloneThenDeleteTheCopy) {
    BuildableGameObject& plane = built(PLANE);
    w.startBuild();
    selectInState(plane, "move");
    const std::size_t objects = reg().registrationOrder().size();
    // C has to be handled first: its copy becomes the selection, and N then deletes that copy. The
    // other way round, N would delete the plane and leave C nothing to clone, so no line would
    // remain.
    w.tap({Keys::C, Keys::N});
    EXPECT_EQ(reg().ref_BGO_Change(), nullptr);
    EXPECT_EQ(reg().changeState(), GameObjectManager::CHANGESTATE_NONE);
    EXPECT_EQ(w.lines().size(), 1u);
    EXPECT_EQ(reg().registrationOrder().size(), objects);
}

TEST_F(BuildMode, DeleteDropsTheLineKeepsTheFilesAndFreesTheAttentionAfterwards) {
    BuildableGameObject& plane = built(PLANE);
    const std::string name = plane.uniqueName();
    w.spirit().setRef_AttentionFGOName(name);
    w.render();  // the tick marks it as the attention target
    // Counted before build mode starts, since entering and leaving store scripts of their own; the
    // later check therefore allows more files but not fewer.
    const auto filesBefore = w.game.store().files.size();
    w.startBuild();
    ASSERT_EQ(reg().ref_BGO_Change(), &plane);
    w.say("delete");
    EXPECT_EQ(reg().findByName(name), nullptr);
    EXPECT_TRUE(w.lines().empty());
    EXPECT_EQ(reg().ref_BGO_Change(), nullptr);
    EXPECT_EQ(w.spirit().ref_AttentionFGOName(), name);  // no tick while building
    w.say("game");
    w.render(2);
    // With the level running again, the next ticks find the named object gone and give up the
    // attention on it.
    EXPECT_NE(w.spirit().ref_AttentionFGOName(), name);
    // Stored scripts were added, nothing was taken away.
    EXPECT_GE(w.game.store().files.size(), filesBefore);
    // The deleted object's settings file stays in the store.
    EXPECT_TRUE(w.game.store().has("default", BuildableGameObject::getCustomSettingPath(name)));
}

TEST_F(BuildMode, WordsWithoutASelectionAndNOnATemplateDoNothing) {
    w.startBuild();
    const std::size_t objects = reg().registrationOrder().size();
    // These words act on the selection, and with none they must leave the objects and the lines as
    // they are.
    for (const char* word : {"clone", "delete", "paint"}) w.say(word);
    w.clickOn(w.templ(1));
    // Templates can be cloned but not deleted, so neither the key nor the word may remove this one
    // or even drop its selection.
    w.tap({Keys::N});
    w.say("delete");
    EXPECT_EQ(reg().ref_BGO_Change(), &w.templ(1));
    EXPECT_EQ(reg().registrationOrder().size(), objects);
    EXPECT_TRUE(w.lines().empty());
    EXPECT_TRUE(reg().bBuilding());
}

TEST_F(BuildMode, ALevelSwitchDuringBuildModeStoresTheBuildScript) {
    w.startBuild();
    w.clickOn(w.templ(0));
    w.tap({Keys::C});
    ASSERT_EQ(w.lines().size(), 1u);
    const std::string path = GameScriptManager::getBuildScriptPath(w.level().currentIndex());
    // Removes a script that may have been stored earlier, so that finding one below proves the
    // level switch wrote it.
    w.game.store().files.erase("default/" + path);
    ASSERT_TRUE(w.game.requestToBeCurrent(1, {}, false));
    EXPECT_TRUE(w.game.store().has("default", path));
}

TEST_F(BuildMode, AFailedBuildScriptWriteStillEndsBuildMode) {
    w.startBuild();
    w.clickOn(w.templ(0));
    w.tap({Keys::C});
    // Set after the clone, so the write that fails is the one made on leaving.
    w.game.failingStore().failPaths.insert(GameScriptManager::getBuildScriptPath(w.level().currentIndex()));
    w.say("game");
    // Exactly one failure: the write isn't tried again, and the mode still ends and clears up as
    // it does after a successful one.
    EXPECT_EQ(w.game.failingStore().failures, 1);
    EXPECT_FALSE(reg().bBuilding());
    EXPECT_EQ(reg().ref_BGO_Change(), nullptr);
    for (std::size_t i = 0; i < 18; ++i) EXPECT_EQ(w.templ(i).getMainEntity()->parent(), nullptr);
    // The level goes on: its clock runs again.
    const int t = w.level().levelTime();
    w.render();
    EXPECT_GT(w.level().levelTime(), t);
}

}  // namespace
