/*
 * Measures one animation tick of a crowd and reports an error if the timed ticks allocate on the
 * heap. The crowd loads its assets once, gives each human an animator and meshes, and each step
 * then plays the same clip on every animator. Setup and one first step run before the counter is
 * sampled, so their allocations are left out.
 */
#include "tests/obj/player/script/human/animators/GeneratedHumanAssets.h"

#include "AllocationCount.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Mesh.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using namespace humantest;

constexpr int kHumans = 25;
constexpr int kSwitchTicks = 25;

// 25 generated humans on the level's one shared set, each with its body meshes, walking by
// anim_BaseClip and crossfading between walk and run every 25 ticks.
struct Crowd {
    // Members are destroyed in reverse order: the meshes go before the geometries they point to,
    // and the world goes last.
    HumanWorld w{false};
    std::vector<std::shared_ptr<wk::Geometry>> geometries;
    std::vector<std::unique_ptr<HumanPlayerSkeletonAnimator>> animators;
    std::vector<std::unique_ptr<wk::Mesh>> meshes;
    const char* clip = "anim_human_walk";
    int tick = 0;

    Crowd() {
        if (!loadHumanAssets(w, "g_ada.glb", &geometries)) std::abort();
        w.bear();
        const wk::Skeleton* skeleton = w.game.store().getAsset("skel_ada")->skeleton();
        const wk::SkeletonPose& pose = w.game.store().getAsset("anim_ada_pose")->clip()->frames.at(0);
        for (int i = 0; i < kHumans; ++i) {
            animators.push_back(
                std::make_unique<HumanPlayerSkeletonAnimator>(w.human("Human" + std::to_string(i)), skeleton, pose));
            for (const auto& g : geometries) {
                // A geometry whose first part has no joint indices is not bound to the skeleton,
                // so it gets no mesh.
                if (g->part(0).jointIndices.empty()) continue;
                meshes.push_back(std::make_unique<wk::Mesh>(g.get()));
                meshes.back()->setSkeleton(skeleton);
                animators.back()->addMesh(meshes.back().get());
            }
        }
    }
    void step() {
        // Index 11 is the first letter after "anim_human_", 'w' for walk and 'r' for run. The tick
        // is raised first, so the clip changes on steps 25, 50 and so on, and the step made before
        // the timed loop counts as step 1.
        if (++tick % kSwitchTicks == 0) clip = clip[11] == 'w' ? "anim_human_run" : "anim_human_walk";
        for (auto& a : animators) a->anim_BaseClip(clip, 1.25);
    }
};

void BM_TwentyFiveHumansPerTick(benchmark::State& state) {
    Crowd crowd;
    crowd.step();  // the first tick
    const long long before = allocationCount();
    long long ticks = 0;
    for (auto _ : state) {
        crowd.step();
        ++ticks;
    }
    const long long allocations = allocationCount() - before;
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["meshes"] = static_cast<double>(crowd.meshes.size());
    if (allocations != 0) state.SkipWithError("a steady tick allocated");
    benchmark::DoNotOptimize(crowd.animators.front()->outputPose().jointPoses.data());
    (void)ticks;
}
BENCHMARK(BM_TwentyFiveHumansPerTick)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
