#include "tests/build/BuildTestSupport.h"
#include "tests/gameobject/CatalogueWorld.h"

#include "gameobject/ExamPaper.h"
#include "gameobject/Pencil.h"
#include "gameobject/PrizeCup.h"
#include "gameobject/School.h"
#include "gameobject/Stamp.h"
#include "obj/player/script/picture/PictureScriptPlayer.h"
#include "obj/player/script/picture/PictureScriptPlayerKeywordHandler.h"
#include "obj/world/picture/PictureTemplates.h"

#include <benchmark/benchmark.h>

namespace {

std::vector<std::unique_ptr<GameObject>> schoolObjects(GameLevel* level) {
    std::vector<std::unique_ptr<GameObject>> v;
    v.push_back(std::make_unique<School>("School", level));
    for (int i = 1; i <= 6; ++i) {
        v.push_back(std::make_unique<ExamPaper>("ExamPaper" + std::to_string(i), level));
        v.push_back(std::make_unique<Pencil>("Pencil" + std::to_string(i), level));
    }
    v.push_back(std::make_unique<Stamp>("Stamp", level));
    v.push_back(std::make_unique<PrizeCup>("Cup", level));
    return v;
}

// Births of the school's catalogue objects, their files already parsed from the generated pack.
void BM_SchoolCatalogueBirth(benchmark::State& state) {
    catalogue::CatalogueWorld w;
    schoolObjects(&w.level());
    w.loadRequested();
    GameObjectManager* registry = w.level().gameObjectManager();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<GameObject>> objects = schoolObjects(&w.level());
        std::vector<GameObject*> born;
        state.ResumeTiming();
        for (auto& o : objects) born.push_back(registry->registerThenBirth(std::move(o)));
        state.PauseTiming();
        for (GameObject* o : born) registry->deathThenUnRegister(o);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SchoolCatalogueBirth)->Unit(benchmark::kMillisecond);

// One tick of 100 picture players replaying their recorded keys (and looking up their words).
void BM_PicturePlayersReplay(benchmark::State& state) {
    BuildWorld w;
    std::vector<PictureScriptPlayer*> players;
    for (int i = 0; i < 100; ++i) {
        const std::string name = "pp" + std::to_string(i);
        const std::string line = "PlanePictureScriptPlayer_SamplePPic2;" + name + ";;;0;0;0;0;0;0;1;1;1;0;0;0;";
        players.push_back(dynamic_cast<PictureScriptPlayer*>(w.build(line)));
        const std::string fly = "[fly]";
        w.scripts().updateInputScriptForSayForNow(name, &fly);
        players.back()->scriptPlayerKeywordHandler()->handleKeyword(fly);
        std::array<int, GameInputScript::KEY_COUNT> held{};
        held[PictureScriptPlayer::W] = 1;
        held[PictureScriptPlayer::J] = i % 2;
        w.scripts().updateInputScriptForOptForNow(name, held);
    }
    // Keep the words off the current time so the banner is not redrawn every tick.
    w.frames(1);
    for (auto _ : state) {
        for (PictureScriptPlayer* p : players) p->actOnTimeTick();
    }
}
BENCHMARK(BM_PicturePlayersReplay)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
