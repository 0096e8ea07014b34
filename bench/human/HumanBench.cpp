#include "tests/obj/player/script/human/HumanPlayerTestSupport.h"

#include "bench/animation/AllocationCount.h"
#include "obj/player/script/human/HumanPlayerAssistHandler.h"
#include "obj/player/script/human/HumanPlayerFaceHandler.h"
#include "obj/player/script/human/HumanPlayerMotionHandler.h"
#include "obj/player/spirit/SpiritPlayer.h"
#include "obj/system/GOCommonElement.h"
#include "obj/system/GameObjectManager.h"
#include "obj/player/script/human/IHumanPlayerInputHandler.h"
#include "say/Keyword.h"
#include "script/GameScriptManager.h"
#include "tests/obj/player/script/PathFloor.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using namespace humantest;

constexpr int kHumans = 25;

// 25 generated Jacks on one floor inside one partition cell, each replaying W and J held from
// its input script in attach mode: every tick reads the keys, steps the mover (whose ground
// check tests the hip against the others' hips), picks and paces the clip, advances the animator
// and checks the ground.
struct Walkers {
    JackWorld jw;
    std::unique_ptr<PathFloor> floor;
    std::vector<TestJack*> humans;
    int time = 0;

    Walkers() {
        if (!jw.bLoaded) std::abort();
        // Cells are 2048 wide with edges on multiples of 2048: all walkers stay inside the cell [0, 2048]^2.
        floor = std::make_unique<PathFloor>(jw.level(), 100, 1948, 100, 1948, 0);
        GameScriptManager& scripts = *jw.level().gameScriptManager();
        std::array<int, GameInputScript::KEY_COUNT> held{};
        held[0] = 1;  // W
        held[5] = 1;  // J
        for (int i = 0; i < kHumans; ++i) {
            TestJack& jack = jw.jack("Walker" + std::to_string(i));
            jack.bodyMesh()->setPosition({(i % 5) * 150.0 + 724, 0, (i / 5) * 150.0 + 724});
            jack.humanPlayerInputHandler()->handleStartInputScript();
            jack.humanPlayerInputHandler()->setAttachControl();
            scripts.updateInputScriptForOptForNow(jack.uniqueName(), held);
            humans.push_back(&jack);
        }
    }
    void step() {
        time += 40;
        jw.level().setLevelTimeForTest(time);
        for (TestJack* h : humans) h->actOnTimeTick();
    }
};

void BM_TwentyFiveHumansWalkingByReplayedKeys(benchmark::State& state) {
    Walkers walkers;
    for (int i = 0; i < 50; ++i) walkers.step();  // warm-up: every clip state and crossfade made
    const glm::dvec3 start = walkers.humans.front()->bodyMesh()->position();
    const long long before = allocationCount();
    for (auto _ : state) walkers.step();
    const long long allocations = allocationCount() - before;
    state.counters["allocations"] = static_cast<double>(allocations);
    // How far the first walker got from where the timing began: the ticks really walk.
    state.counters["moved"] = glm::length(walkers.humans.front()->bodyMesh()->position() - start);
    if (allocations != 0) state.SkipWithError("a steady tick allocated");
    benchmark::DoNotOptimize(walkers.humans.front()->bodyMesh()->position());
}
BENCHMARK(BM_TwentyFiveHumansWalkingByReplayedKeys)->Unit(benchmark::kMicrosecond);

// 25 Jacks on keep-on actions: 10 walking to points (sent on to the next corner whenever they
// arrive), 10 following one of those walkers each, 5 playing a clip in a cycle, or, with
// `bSpeaking`, 5 speaking one long sentence (their mouths moving) while the first walker is
// the controlled human with its tag and the sign post at its target.
struct Actors {
    JackWorld jw;
    std::unique_ptr<PathFloor> floor;
    std::vector<TestJack*> walkers, others;
    int time = 0;
    std::vector<int> corner;

    explicit Actors(bool bSpeaking = false) {
        if (!jw.bLoaded) std::abort();
        floor = std::make_unique<PathFloor>(jw.level(), 100, 1948, 100, 1948, 0);
        for (int i = 0; i < 25; ++i) {
            TestJack& jack = jw.jack("Actor" + std::to_string(i));
            jack.bodyMesh()->setPosition({(i % 5) * 150.0 + 724, 0, (i / 5) * 150.0 + 724});
            (i < 10 ? walkers : others).push_back(&jack);
        }
        corner.assign(walkers.size(), 0);
        for (std::size_t i = 0; i < walkers.size(); ++i) sendOn(i);
        for (int i = 0; i < 10; ++i) say(*others[i], "[follow]Actor" + std::to_string(i));
        for (int i = 10; i < 15; ++i) say(*others[i], bSpeaking ? "{0.01}Hello, how are you today?" : "[act]anim_human_walk{auto-cycle}");
        if (bSpeaking) {
            jw.level().gameObjectManager()->getSpiritPlayer()->setRef_ControlFGOName(walkers[0]->uniqueName());
            walkers[0]->notifyCheckFocusUsage();
        }
    }
    static void say(TestJack& jack, const std::string& words) { jack.handleWords(&words); }
    void sendOn(std::size_t i) {
        static constexpr double kCorners[4][2] = {{300, 300}, {1700, 300}, {1700, 1700}, {300, 1700}};
        const int c = corner[i]++ % 4;
        walkers[i]->humanPlayerMotionHandler()->moveTo(kCorners[c][0], 0, kCorners[c][1]);
    }
    void step() {
        time += 40;
        jw.level().setLevelTimeForTest(time);
        for (std::size_t i = 0; i < walkers.size(); ++i) {
            walkers[i]->actOnTimeTick();
            const std::string* w = walkers[i]->humanPlayerInputHandler()->keepOnWords();
            if (!w || *w == Keyword::_Motion_By_Inertial) sendOn(i);
        }
        for (TestJack* h : others) h->actOnTimeTick();
    }
};

void BM_TwentyFiveHumansOnKeepOnActions(benchmark::State& state) {
    Actors actors;
    // Warm-up: a lap of the square, so arrivals, clip states, crossfades and every partition cell
    // the walkers pass have been met once.
    for (int i = 0; i < 2400; ++i) actors.step();
    const glm::dvec3 start = actors.others.front()->bodyMesh()->position();
    const long long before = allocationCount();
    for (auto _ : state) actors.step();
    const long long allocations = allocationCount() - before;
    state.counters["allocations"] = static_cast<double>(allocations);
    // How far the first follower got: the ticks really follow.
    state.counters["moved"] = glm::length(actors.others.front()->bodyMesh()->position() - start);
    if (allocations != 0) state.SkipWithError("a steady tick allocated");
}
BENCHMARK(BM_TwentyFiveHumansOnKeepOnActions)->Unit(benchmark::kMicrosecond);

void BM_TwentyFiveHumansWithSpeakersAndTheControlledOne(benchmark::State& state) {
    Actors actors(true);
    for (int i = 0; i < 400; ++i) actors.step();
    const long long before = allocationCount();
    for (auto _ : state) actors.step();
    state.counters["allocations"] = static_cast<double>(allocationCount() - before);
    // The speakers' mouths really move, and the sign post stands at the controlled one's target.
    state.counters["mouth"] = actors.others[10]->humanPlayerFaceHandler()->sayingTime();
    const auto* markers = dynamic_cast<GOCommonElement*>(actors.jw.level().gameObjectManager()->getGOCommonElement());
    state.counters["signpost"] = markers && markers->signPost()->parent() == actors.walkers[0]->bodyMesh() ? 1 : 0;
}
BENCHMARK(BM_TwentyFiveHumansWithSpeakersAndTheControlledOne)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
