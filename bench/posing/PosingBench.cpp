#include "tests/obj/player/script/human/animators/GeneratedHumanAssets.h"

#include "bench/animation/AllocationCount.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <functional>

namespace {

using namespace humantest;

constexpr double kFrameMs = 40.0;

// One generated human standing on the shared set, as posing finds it in a level.
struct Poser {
    HumanWorld w{false};
    std::unique_ptr<HumanPlayerSkeletonAnimator> a;
    double L = 0;

    Poser() {
        if (!loadHumanAssets(w, "g_ada.glb", nullptr)) std::abort();
        w.bear();
        const wk::Skeleton* skeleton = w.game.store().getAsset("skel_ada")->skeleton();
        const wk::SkeletonPose& pose = w.game.store().getAsset("anim_ada_pose")->clip()->frames.at(0);
        a = std::make_unique<HumanPlayerSkeletonAnimator>(w.human("Ada"), skeleton, pose);
        for (int i = 0; i < 3; ++i) a->anim_BaseClip("anim_human_stand");
        L = a->refSkeletonBoneLength_v[1];
    }
};

// Runs `call` once before timing (its first call may allocate), then reports its time as a share
// of the 40 ms frame and fails on any allocation while timed.
void runPosing(benchmark::State& state, const std::function<void(Poser&, long long)>& call) {
    Poser p;
    call(p, 0);
    call(p, 1);
    const long long before = allocationCount();
    long long i = 2;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) call(p, i++);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const long long allocations = allocationCount() - before;
    state.counters["frame_share_percent"] = 100.0 * ms / static_cast<double>(state.iterations()) / kFrameMs;
    state.counters["allocations"] = static_cast<double>(allocations);
    if (allocations != 0) state.SkipWithError("a posing call allocated after its first");
    benchmark::DoNotOptimize(p.a->outputPose().jointPoses.data());
}

// The right hand moved back and forth by IK, as a held posing key does.
void BM_IKHandMove(benchmark::State& state) {
    runPosing(state, [](Poser& p, long long i) {
        const double s = (i % 2 ? 1 : -1) * 0.02 * p.L;
        p.a->setDeltaSkelPose_BoneIK_DeltaMove(HumanSkeletonConst::SKELETONID_RHAND, s, 0.5 * s, s);
    });
}
BENCHMARK(BM_IKHandMove)->Unit(benchmark::kMicrosecond);

// The chest leaned back and forth; the feet are re-planted every time.
void BM_ChestMoveFeetReplanted(benchmark::State& state) {
    runPosing(state, [](Poser& p, long long i) {
        const double s = (i % 2 ? 1 : -1) * 0.01 * p.L;
        p.a->setDeltaSkelPose_BoneIK_DeltaMove(HumanSkeletonConst::SKELETONID_CHEST, 0, 0, s);
    });
}
BENCHMARK(BM_ChestMoveFeetReplanted)->Unit(benchmark::kMicrosecond);

// A reach clip built by body IK toward a point in front of the body.
void BM_ReachBuild(benchmark::State& state) {
    runPosing(state, [](Poser& p, long long i) {
        const double s = i % 2 ? 0.3 : 0.35;
        const int length = p.a->setClip_BoneMoveTo_DeltaMove(HumanSkeletonConst::SKELETONID_RHAND,
                                                             glm::dvec3(-0.1, -0.2, s) * p.L, 0);
        if (length < 0) std::abort();
    });
}
BENCHMARK(BM_ReachBuild)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
