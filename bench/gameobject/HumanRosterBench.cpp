#include "tests/gameobject/HumanRosterWorld.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using namespace humantest;

// Births of all 25 characters in one level, their files already parsed from the generated pack
// (the pack's parse is the level load's, measured with the levels).
void BM_RosterBirthOfAllCharacters(benchmark::State& state) {
    RosterWorld world;
    if (!world.failure.empty()) std::abort();
    auto constructAll = [&world] {
        std::vector<std::unique_ptr<RosterHumanPlayer>> humans;
        for (const auto& [instance, maker] : rosterCast()) {
            std::vector<std::string> requested;
            humans.push_back(world.construct(instance, requested));
            if (!world.loadRequested(requested).empty()) std::abort();
        }
        return humans;
    };
    GameObjectManager* registry = world.level().gameObjectManager();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<RosterHumanPlayer>> humans = constructAll();
        std::vector<GameObject*> born;
        state.ResumeTiming();
        for (auto& h : humans) born.push_back(registry->registerThenBirth(std::move(h)));
        state.PauseTiming();
        for (GameObject* o : born) registry->deathThenUnRegister(o);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RosterBirthOfAllCharacters)->Unit(benchmark::kMillisecond);

}  // namespace
