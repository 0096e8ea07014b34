/*
 * Measures registering, ticking and killing 10,000 game objects through a running game's object
 * manager. One lazily started game serves all the runs, and each run fills the manager and empties
 * it again, because the next fill reuses the same names. Steps that are not the subject of a run
 * are kept out of its time, either by pausing the timer or by standing outside the loop.
 */
#include "tests/game/GameTestSupport.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kObjects = 10000;

class CountingObject : public GameObject {
public:
    CountingObject(std::string name, GameLevel* level) : GameObject(std::move(name), level) {}
    void actOnBirth() override { ++births; }
    void actOnTimeTick() override { ++ticks; }
    void actOnDeath() override { ++deaths; }
    int births = 0;
    int ticks = 0;
    int deaths = 0;
};

// The names are built once here, so that making the strings is not part of a timed fill.
struct Bench {
    RunningGame g;
    std::vector<std::string> names;
    Bench() {
        g.startUp();
        for (int i = 0; i < kObjects; ++i) names.push_back("ob" + GameObject::toBase36(static_cast<std::uint32_t>(i)));
    }
    GameObjectManager& m() { return *g.level().gameObjectManager(); }
    std::vector<GameObject*> fill() {
        std::vector<GameObject*> out;
        out.reserve(kObjects);
        for (const auto& name : names) {
            // Ownership goes to the manager; the raw pointer returned is what the walk and killAll
            // use later, and it must not be used after killAll.
            GameObject* o = m().registerThenBirth(std::make_unique<CountingObject>(name, &g.level()));
            m().registerActing(o);
            out.push_back(o);
        }
        return out;
    }
    void killAll(const std::vector<GameObject*>& objects) {
        // Objects die in the reverse of their registration order, the last one first.
        for (auto it = objects.rbegin(); it != objects.rend(); ++it) m().deathThenUnRegister(*it);
    }
};

Bench& bench() {
    static Bench b;
    return b;
}

void BM_RegisterAndBirth(benchmark::State& state) {
    Bench& b = bench();
    for (auto _ : state) {
        auto objects = b.fill();
        state.PauseTiming();
        b.killAll(objects);
        state.ResumeTiming();
    }
    // Counting every object as an item turns the reported rate into objects per second, not fills
    // per second.
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_RegisterAndBirth)->Unit(benchmark::kMillisecond);

void BM_Tick(benchmark::State& state) {
    Bench& b = bench();
    auto objects = b.fill();
    // The objects are born before the loop and killed after it, so an iteration is one walk over
    // all of them.
    for (auto _ : state) b.m().walkActing([](GameObject* o) { o->actOnTimeTick(); });
    state.SetItemsProcessed(state.iterations() * kObjects);
    b.killAll(objects);
}
BENCHMARK(BM_Tick)->Unit(benchmark::kMicrosecond);

void BM_Kill(benchmark::State& state) {
    Bench& b = bench();
    for (auto _ : state) {
        state.PauseTiming();
        auto objects = b.fill();
        state.ResumeTiming();
        b.killAll(objects);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_Kill)->Unit(benchmark::kMillisecond);

void BM_RegisterBirthTickKill(benchmark::State& state) {
    Bench& b = bench();
    for (auto _ : state) {
        auto objects = b.fill();
        b.m().walkActing([](GameObject* o) { o->actOnTimeTick(); });
        b.killAll(objects);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_RegisterBirthTickKill)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
