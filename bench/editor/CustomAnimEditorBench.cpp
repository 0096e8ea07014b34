/*
 * Times two actions of the animation editor on a long clip: one step of playback, and one click
 * that lengthens the clip in scale mode. Both use a fixture that adds a clip through the editor,
 * fills it with keys and then has the editor reload it.
 */
#include "animators/GameCustomAnimEditor.h"
#include "animators/GameCustomAnimTimeline.h"
#include "tests/animators/CustomAnimTestSet.h"
#include "platform/anim/SkeletonClipNode.h"

#include <benchmark/benchmark.h>

#include <glm/gtc/quaternion.hpp>

namespace {

// A 60 s clip keyed on every frame, 21 joints a key.
struct Editing {
    CustomAnimTestSet set;
    GameCustomAnimEditor editor{&set};
    GameCustomAnimTimeline timeline{editor};

    Editing() {
        editor.setVisibleRowCount(12);
        editor.applyModelToView();
        editor.onClickAddAnimBtn();
        auto& clip = *editor.currentClip();
        wk::SkeletonPose pose;
        pose.jointPoses.resize(21);
        // 1501 keys: the first 1500 last 40 ms each, which makes the 60 s, and the last has no
        // length and only closes the clip.
        for (int f = 0; f <= 1500; ++f) {
            for (auto& j : pose.jointPoses) j.orientation = glm::angleAxis(f * 0.001, glm::dvec3(0, 1, 0));
            clip.addFrame(pose, f < 1500 ? 40 : 0);
        }
        clip.notifyFramesChanged();
        editor.markReload();
        editor.applyModelToView();
    }
};

void BM_EditorPlaybackStepRate4(benchmark::State& state) {
    Editing e;
    e.timeline.setShow(4, GameCustomAnimTimeline::SHOW_STOP);
    int render = 0;
    for (auto _ : state) {
        e.timeline.step(++render);
        benchmark::DoNotOptimize(e.editor.shownPose());
    }
}
BENCHMARK(BM_EditorPlaybackStepRate4);

void BM_EditorScaleLonger(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // The click changes the clip, so each round needs a new fixture; building and destroying
        // it are kept out of the time.
        auto e = std::make_unique<Editing>();
        e->timeline.setEditMode(GameCustomAnimTimeline::SCALE);
        state.ResumeTiming();
        e->timeline.onClickEditRightBtn();
        state.PauseTiming();
        e.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EditorScaleLonger)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
