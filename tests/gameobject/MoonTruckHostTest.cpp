/*
 * Plays the truck in a whole game on the desktop host, where clicks and keys enter as SDL events
 * and the outcome is read from captured frames and the truck's position. TruckLevel lays out the
 * scene, TruckGame loads the assets and makes the levels, and HostedTruck wraps them in helpers
 * for clicking and for finding the truck on the stage. The test records a drive, saves the input
 * script, enters the same level again and compares the replay frame by frame.
 */
#include "tests/gameobject/CatalogueWorld.h"
#include "tests/gameobject/RiderFixture.h"

#include "core/partition/GamePartition3D.h"
#include "game/GameEvent.h"
#include "gamepad/GamepadManager.h"
#include "gameobject/LunarModule.h"
#include "gameobject/MoonTruck.h"
#include "obj/player/spirit/SpiritPlayer.h"
#include "obj/system/GOCommonElement.h"
#include "obj/world/button/ButtonCommonElement.h"
#include "obj/world/button/GameButton.h"
#include "platform/core/Clock.h"
#include "platform/host/Host.h"
#include "platform/image/Image.h"
#include "platform/scene/Camera.h"
#include "script/GameScriptManager.h"
#include "tests/game/HostedTestGame.h"
#include "tests/platform/image/ShotCompare.h"
#include "utils/QORUtils.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace catalogue;
using shots::differing;

// A moon level in small: the shared elements, the spirit player, flat ground, the truck at the
// origin facing +z and a lunar module ahead of it to show where it goes.
class TruckLevel : public GameLevel {
public:
    TruckLevel(MainGame* game, int index, CallLog* log) : GameLevel("level" + std::to_string(index), game, index), log_(log) {
        constructLevel();
        installPartition(std::make_unique<GamePartition3D>(
            std::vector<GamePartitionLayer>{GamePartitionLayer(0, 0, 0, 81920, 10, 10, 10)}));
        gameObjectManager()->registerObject(std::make_unique<GOCommonElement>(GOCommonElement::UNIQUE_NAME, this));
        gameObjectManager()->registerObject(std::make_unique<ButtonCommonElement>("", this));
        gameObjectManager()->registerObject(std::make_unique<SpiritPlayer>(this));
        gameObjectManager()->registerObject(std::make_unique<LunarModule>("LunarModule", this));
        gameObjectManager()->registerObject(std::make_unique<MoonTruck>("MoonTruck", this));
    }
    void gotToBeCurrent() override {
        // The base call comes first so that the meshes and the camera can exist by the time they
        // are placed below. One that is missing is skipped without a message.
        GameLevel::gotToBeCurrent();
        ground_ = std::make_unique<Ground>(*this);
        auto* module = dynamic_cast<LunarModule*>(gameObjectManager()->findByName("LunarModule"));
        if (module && module->lunarmoduleMesh()) module->lunarmoduleMesh()->setPosition({0, 0, 2500});
        if (SpiritPlayer* spirit = gameObjectManager()->getSpiritPlayer()) {
            // Behind and above the truck and looking along +z, so that the truck is in view to be
            // clicked and the module shows beyond it.
            spirit->camera()->setPosition({0, 900, -1500});
            spirit->camera()->lookAt({0, 100, 0});
        }
    }

protected:
    std::unique_ptr<GameAction> createGameAction() override { return std::make_unique<TestAction>(this, log_); }

private:
    CallLog* log_;
    std::unique_ptr<Ground> ground_;
};

class TruckGame : public CatalogueGame {
public:
    explicit TruckGame(CallLog* log) : CatalogueGame(log), log_(log) {
        // Loaded before a level is made. The texts that loadFromPack returns are joined, and the
        // result is empty when nothing failed, which the test checks first.
        for (const char* uri : {"g_moontruck.awd", "t_moontruck.atf", "t_moontruckemitter.atf", "t_moontruckworkball.atf",
                                "g_button.awd", "t_button.atf", "t_whitecircle.atf", "g_lunarmodule.awd",
                                "t_metalgold.atf", "t_controlpanel.atf"})
            failures += loadFromPack(store().assets, uri);
    }
    std::unique_ptr<GameLevel> createGameLevel(int index) override {
        if (!isGameLevelIndex(index)) return nullptr;
        return std::make_unique<TruckLevel>(this, index, log_);
    }
    std::string failures;

protected:
    std::unique_ptr<GamepadManager> createGamepadManager() override { return std::make_unique<GamepadManager>(this); }

private:
    CallLog* log_;
};

constexpr int W = 800;
constexpr int H = 480;

// The game on the desktop host under the offscreen driver; clicks and keys go in as SDL events.
struct HostedTruck : hosttest::HostedTestGame<TruckGame> {
    HostedTruck() : HostedTestGame(W, H, 50000) {
        QORUtils::resetForTest();
        place();
        level().setBackgroundColor(0x000000);
    }
    // The colour is set on the level, and a new visit has a new level, so the constructor's call
    // does not carry over.
    void runToFirstRender(const GameLevel* old) {
        HostedTestGame::runToFirstRender(old);
        level().setBackgroundColor(0x000000);
    }
    void click(const glm::dvec3& at) { HostedTestGame::click(at.x, at.y); }
    SpiritPlayer& spirit() { return *level().gameObjectManager()->getSpiritPlayer(); }
    MoonTruck* truck() { return dynamic_cast<MoonTruck*>(level().gameObjectManager()->findByName("MoonTruck")); }
    // Where the middle of the truck's body shows on the stage.
    glm::dvec3 truckOnStage() {
        wk::Entity* body = truck()->moontruckMesh();
        // The bounds are in the body's own space, and the 1.0 lets the transform add the body's
        // position. The result holds only for the present camera, so the test asks again before
        // its second click.
        const glm::dvec3 centre(body->sceneTransform() * glm::dvec4(body->bounds().centre(), 1.0));
        return spirit().camera()->projectToStage(centre, wk::ViewRect{0, 0, W, H});
    }
};

}  // namespace

// Clicked into control, driven with W held, it moves on screen; on the next visit, with drive
// on and no input, it drives the same way at the same level times.
TEST(MoonTruckOnTheHost, ClickedIntoControlItDrivesWithWAndReplaysOnTheNextVisit) {
    HostedTruck h;
    ASSERT_EQ(h.game.failures, "");
    ASSERT_NE(h.truck(), nullptr);
    ASSERT_NE(h.truck()->moontruckMesh(), nullptr);
    // A click makes it the attention target; a click on it then takes control.
    h.click(h.truckOnStage());
    ASSERT_EQ(h.spirit().ref_AttentionFGOName(), "MoonTruck");
    h.click(h.truckOnStage());
    ASSERT_EQ(h.spirit().ref_ControlFGOName(), "MoonTruck");
    EXPECT_EQ(h.spirit().camera()->parent(), h.truck()->moontruckMesh()) << "the camera rides on it";

    // Drive is switched by calling the handler, not by a click. The frame after it comes before
    // the first picture, so that both pictures are taken with drive on and differ by the move.
    h.truck()->onClickDriveButton(GameEvent(GameButton::TRIGGER_END));
    h.frame();
    const auto before = h.host->captureFrame();
    sdlevents::key(SDL_KEYDOWN, SDLK_w);
    std::vector<int> times;
    std::vector<double> path;
    for (int i = 0; i < 30; ++i) {
        h.frame();
        times.push_back(h.level().levelTime());
        path.push_back(h.truck()->moontruckMesh()->position().z);
    }
    sdlevents::key(SDL_KEYUP, SDLK_w);
    h.frame(20);
    const double end = h.truck()->moontruckMesh()->position().z;
    EXPECT_GT(end, 200.0) << "forward";
    const auto after = h.host->captureFrame();
    EXPECT_GT(differing(*before, *after), 2000) << "the module ahead comes nearer";

    // Leave and come again: nothing is pressed, the drive plays again.
    ASSERT_TRUE(h.level().gameScriptManager()->saveInputScript());
    GameLevel* old = &h.level();
    h.game.requestToBeCurrent(h.level().currentIndex(), {}, false);
    h.runToFirstRender(old);
    MoonTruck* again = h.truck();
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again->moontruckMesh(), nullptr);
    EXPECT_EQ(again->moontruckMesh()->position(), glm::dvec3(0.0));
    again->onClickDriveButton(GameEvent(GameButton::TRIGGER_END));
    // Stops one frame short of the first recorded time: if that is 3000, the loop ends at 2960 and
    // the first frame below lands on 3000. Drive has to be on by then, as recorded keys move the
    // truck only while it is driving. The count limits the wait if that time does not come.
    for (int i = 0; i < 2000 && h.level().levelTime() + 40 < times.front(); ++i) h.frame();
    for (std::size_t i = 0; i < times.size(); ++i) {
        h.frame();
        // A stop and not just a failure, since positions from different moments could not be
        // compared.
        ASSERT_EQ(h.level().levelTime(), times[i]);
        EXPECT_NEAR(again->moontruckMesh()->position().z, path[i], 1e-6) << i;
    }
    h.frame(20);
    // The same 20 frames follow the last recorded one as on the first visit, so what the truck
    // does after W is let go is compared too.
    EXPECT_NEAR(again->moontruckMesh()->position().z, end, 1e-6);
}
