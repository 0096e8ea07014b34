/*
 * Times building 1000 objects from script lines and writing the level's script back. A test game
 * is put on a stage and stepped until its level has rendered, which gives the benchmark a live
 * registry and script manager. Each round then sets the script, builds an object per line and
 * saves, and removes the objects again with the clock paused.
 */
#include "tests/game/GameTestSupport.h"
#include "tests/game/SharedElementLevel.h"

#include "obj/base/BuildableGameObject.h"
#include "obj/system/GOCommonElement.h"
#include "platform/image/Image.h"
#include "platform/image/ImageCodec.h"
#include "script/GameBuildClassTable.h"
#include "script/GameBuildScriptLine.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kObjects = 1000;

class BenchGame : public TestGame {
public:
    explicit BenchGame(CallLog* log) : TestGame(log), log_(log) {
        // One 4 x 4 picture is stored under 18 names, t_samplepic1.png to t_samplepic18.png; the
        // generated lines use the first three.
        wk::Image picture(4, 4, true, 0xFF3060A0u);
        for (int k = 1; k <= 18; ++k)
            store().putBytes("default", "t_samplepic" + std::to_string(k) + ".png", wk::ImageCodec::encodePng(picture));
    }
    std::unique_ptr<GameLevel> createGameLevel(int index) override {
        if (!isGameLevelIndex(index)) return nullptr;
        return std::make_unique<SharedElementLevel>(this, index, log_);
    }

private:
    // Not owned. It is handed to each level as it is created, so the log must outlive the game;
    // the benchmark declares it first.
    CallLog* log_;
};

// Copies of the first three templates, placed and recoloured, as build mode leaves them.
std::vector<std::string> makeScript() {
    std::vector<std::string> lines;
    for (int i = 0; i < kObjects; ++i) {
        GameBuildScriptLine l;
        // Cycles through 1, 2 and 3. For i = 4 it is 2, so the line uses PlanePicture_SamplePPic2
        // with t_samplepic2.png, at x = 50 and y = 0.4, turned by 4.
        const int k = i % 3 + 1;
        l.classAlias = "PlanePicture_SamplePPic" + std::to_string(k);
        l.uniqueName = "ob" + GameObject::toBase36(static_cast<std::uint32_t>(i));
        l.nickname = "picture " + std::to_string(i);
        l.clonedTexturePath = "t_samplepic" + std::to_string(k) + ".png";
        l.position = {i * 12.5, 0.1 * i, -i / 3.0};
        l.rotation = {0, static_cast<double>(i % 360), 0};
        l.scale = {51.2, 102.4, 1};
        l.colorOffset = {static_cast<double>(i % 255), -static_cast<double>(i % 128), 0};
        lines.push_back(l.write());
    }
    return lines;
}

void BM_BuildThousandPicturesAndWriteTheScriptBack(benchmark::State& state) {
    CallLog log;
    wk::Stage stage{160, 120};
    BenchGame game{&log};
    stage.root().addChild(game);
    game.placeOnStage(stage);
    // Stops as soon as the level has rendered once, and after ten steps at the latest.
    for (int i = 0; i < 10 && !(game.currentGameLevel() && game.currentGameLevel()->renderCount() > 0); ++i) stage.step();
    GameLevel& level = *game.currentGameLevel();
    GameObjectManager& registry = *level.gameObjectManager();
    GameScriptManager& scripts = *level.gameScriptManager();
    const std::vector<std::string> script = makeScript();

    for (auto _ : state) {
        // Set again each round, so every build starts from the same lines whatever the last save
        // left there.
        scripts.levelBuildScript().buildScript_v = script;
        std::vector<GameObject*> built;
        built.reserve(script.size());
        for (const std::string& line : script) {
            // The alias inside the line selects the build class, which first creates the object
            // and then receives it together with the line.
            const GameBuildClassTable::BuildClass* c = GameBuildClassTable::find(GameBuildScriptLine::getBuildClassAlias(line));
            built.push_back(c->build(c->buildObject(line, &level), line));
        }
        benchmark::DoNotOptimize(scripts.saveBuildScript());

        // Removal and the render notice after it are not timed, so the objects of one round do not
        // pile up in the next.
        state.PauseTiming();
        for (GameObject* o : built)
            if (o) registry.deathThenUnRegister(o);
        registry.notifyLevelRender();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
    // The game is destroyed before the stage, so it is taken off first and the root keeps no
    // pointer to a destroyed child.
    stage.root().removeChild(game);
}
BENCHMARK(BM_BuildThousandPicturesAndWriteTheScriptBack)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
