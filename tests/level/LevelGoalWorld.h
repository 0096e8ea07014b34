#pragma once

#include "tests/gameobject/CatalogueWorld.h"
#include "tests/obj/player/script/human/HumanPlayerTestSupport.h"

#include "obj/player/script/human/HumanPlayerCommonElement.h"

#include <functional>
#include <set>

namespace leveltest {

// A human game that can also make real levels: `factory` answers the indices it knows.
class LevelGame : public humantest::HumanGame {
public:
    explicit LevelGame(CallLog* log) : HumanGame(log) {}
    std::function<std::unique_ptr<GameLevel>(int)> factory;

protected:
    std::unique_ptr<GameLevel> createGameLevel(int index) override {
        if (factory)
            if (auto level = factory(index)) return level;
        return HumanGame::createGameLevel(index);
    }
};

// A running game whose files come from the generated pack: goals are driven on a test level
// that holds the props and generated humans a test adds; the real levels are entered whole.
struct LevelGoalWorld : packassets::PropBearer<LevelGoalWorld> {
    CallLog log;
    wk::Stage stage{160, 120};
    LevelGame game{&log};

    LevelGoalWorld() {
        HumanPlayerAnimationSet::resetNameCounterForTest();
        stage.root().addChild(game);
        game.placeOnStage(stage);
        runUntilCurrent();
        failures = load("t_humanmockshadow.png") + load("anim_human_pose.glb") + load("g_jack.glb");
        for (const char* clip : HumanPlayerCommonElement::STANDARD_CLIPS) failures += load(std::string(clip) + ".glb");
    }
    ~LevelGoalWorld() { stage.root().removeChild(game); }

    GameLevel& level() { return *game.currentGameLevel(); }

    // The test level made ready for props and humans.
    void prepareTestLevel() {
        level().installPartition(std::make_unique<GamePartition3D>(
            std::vector<GamePartitionLayer>{GamePartitionLayer(0, 0, 0, 81920, 10, 10, 10)}));
        level().gameObjectManager()->registerThenBirth(std::make_unique<GOCommonElement>(GOCommonElement::UNIQUE_NAME, &level()));
        level().gameObjectManager()->registerThenBirth(
            std::make_unique<HumanPlayerCommonElement>(HumanPlayerCommonElement::UNIQUE_NAME, &level()));
    }

    // A generated human under that name, born in the current level.
    humantest::TestJack& human(const std::string& name) { return humantest::bearJack(level(), name); }

    // Switches to the real level L at that index, its files from the pack, and runs it to its
    // first render.
    template <class L>
    L& enter(int index, const std::string& uniqueName) {
        game.factory = [this, index, uniqueName](int i) -> std::unique_ptr<GameLevel> {
            if (i != index) return nullptr;
            return std::make_unique<L>(uniqueName, &game, i);
        };
        game.requestToBeCurrent(index);
        loadRequested();
        for (int i = 0; i < 10 && !(dynamic_cast<L*>(game.currentGameLevel()) && level().renderCount() > 0); ++i)
            stage.step();
        return dynamic_cast<L&>(level());
    }

    void runUntilCurrent() {
        for (int i = 0; i < 10 && !(game.currentGameLevel() && game.currentGameLevel()->renderCount() > 0); ++i)
            stage.step();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) stage.step();
    }

    // Loads every requested file not loaded yet.
    void loadRequested() {
        for (const std::string& uri : game.store().requested) {
            const std::string file = catalogue::generatedName(uri);
            if (!loaded_.insert(file).second) continue;
            failures += load(file);
        }
    }

    std::string failures;

private:
    std::string load(const std::string& file) { return packassets::load(game.store().assets, file); }
    std::set<std::string> loaded_;
};

}  // namespace leveltest
