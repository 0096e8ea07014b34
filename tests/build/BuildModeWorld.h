#pragma once

#include "tests/build/BuildTestSupport.h"
#include "tests/game/StagedTestGame.h"

#include "game/GameInfoManager.h"
#include "game/Qorcore.h"
#include "gamepad/GamepadKeys.h"
#include "gamepad/GamepadManager.h"
#include "obj/player/spirit/SpiritPlayer.h"
#include "platform/core/Clock.h"
#include "platform/display/TextBlock.h"
#include "platform/scene/Camera.h"
#include "say/GameSayManager.h"
#include "utils/QORUtils.h"

#include <limits>
#include <set>

class QorcoreTestAccess {
public:
    static qorcore tag() { return {}; }
};

// The real pad manager, with a click point a test can set for one render.
class BuildModePad : public GamepadManager {
public:
    using GamepadManager::GamepadManager;
    double getClickX() const override { return std::isnan(clickX) ? GamepadManager::getClickX() : clickX; }
    double getClickY() const override { return std::isnan(clickY) ? GamepadManager::getClickY() : clickY; }
    double clickX = std::numeric_limits<double>::quiet_NaN();
    double clickY = std::numeric_limits<double>::quiet_NaN();
};

// A level with the shared element, the real spirit player and the real script manager.
class BuildModeLevel : public GameLevel {
public:
    BuildModeLevel(MainGame* game, int index, CallLog* log)
        : GameLevel("level" + std::to_string(index), game, index), log_(log) {
        constructLevel();
        gameObjectManager()->registerObject(std::make_unique<GOCommonElement>(GOCommonElement::UNIQUE_NAME, this));
        gameObjectManager()->registerObject(std::make_unique<SpiritPlayer>(this));
    }

protected:
    std::unique_ptr<GameAction> createGameAction() override { return std::make_unique<TestAction>(this, log_); }

private:
    CallLog* log_;
};

// The picture store, refusing to write the paths in failPaths as a broken disk would.
class FailingPictureSupport : public PictureSupport {
public:
    using PictureSupport::PictureSupport;
    bool saveObject(const wk::amf::Value& object, const std::string& path) override {
        if (failPaths.count(path)) {
            ++failures;
            return false;
        }
        return PictureSupport::saveObject(object, path);
    }
    using PictureSupport::saveObject;
    std::set<std::string> failPaths;
    int failures = 0;
};

class BuildModeGame : public TestGame {
public:
    explicit BuildModeGame(CallLog* log) : TestGame(log), log_(log) {
        gameSupport_ = std::make_unique<FailingPictureSupport>(this);
    }
    FailingPictureSupport& failingStore() { return static_cast<FailingPictureSupport&>(*gameSupport()); }
    std::unique_ptr<GameLevel> createGameLevel(int index) override {
        if (!isGameLevelIndex(index)) return nullptr;
        return std::make_unique<BuildModeLevel>(this, index, log_);
    }
    BuildModePad& buildPad() { return static_cast<BuildModePad&>(*gamepadManager()); }

protected:
    std::unique_ptr<GamepadManager> createGamepadManager() override { return std::make_unique<BuildModePad>(this); }

private:
    CallLog* log_;
};

// The game on an 800 x 480 stage, its clock moved by the test, the templates' pictures in the
// story.
struct BuildModeWorld : StagedTestGame<BuildModeGame> {
    BuildModeWorld() {
        QORUtils::resetForTest();
        for (int k = 1; k <= 18; ++k)
            game.store().putBytes("default", "t_samplepic" + std::to_string(k) + ".png", pngOf(0xFF0000FFu));
        place();
    }
    void hold(int code) { stage.keyPressed(wk::KeyEvent{code}); }
    void release(int code) { stage.keyReleased(wk::KeyEvent{code}); }
    // Pressed for one render and let go: the next render sees the tap.
    void tap(std::initializer_list<int> codes) {
        for (int code : codes) hold(code);
        render();
        for (int code : codes) release(code);
        render();
    }
    // The words as from a quick-word button: this frame's words of the next render.
    void say(const std::string& words) {
        level().gameSayManager()->onQuickWordClicked(words);
        render();
    }
    // A click at a scene point for one render.
    void clickAt(const glm::dvec3& scenePoint) {
        wk::Camera& cam = level().camera();
        const wk::ViewRect view{level().x(), level().y(), level().viewWidth(), level().viewHeight()};
        const glm::dvec3 p = cam.projectToStage(scenePoint, view);
        game.buildPad().clickX = p.x;
        game.buildPad().clickY = p.y;
        render();
        game.buildPad().clickX = game.buildPad().clickY = std::numeric_limits<double>::quiet_NaN();
    }
    // A click on the middle of an object's bounds (pictures hang from their origin).
    void clickOn(BuildableGameObject& object) {
        wk::Entity* e = object.getMainEntity();
        clickAt(glm::dvec3(e->sceneTransform() * glm::dvec4(e->bounds().centre(), 1.0)));
    }
    void startBuild() { registry().startBuild(QorcoreTestAccess::tag()); }

    GameObjectManager& registry() { return *level().gameObjectManager(); }
    GOCommonElement& shared() { return *static_cast<GOCommonElement*>(registry().getGOCommonElement()); }
    SpiritPlayer& spirit() { return *registry().getSpiritPlayer(); }
    wk::Camera& camera() { return level().camera(); }
    GameScriptManager& scripts() { return *level().gameScriptManager(); }
    std::vector<std::string>& lines() { return scripts().levelBuildScript().buildScript_v; }
    BuildableGameObject& templ(std::size_t i) { return *registry().templates()[i]; }
    std::string message() { return game.gameInfoManager()->messageTextField()->text(); }
};
