#include "tests/obj/player/script/human/HumanPlayerTestSupport.h"

#include "animators/GameCustomAnimManager.h"
#include "animators/GameCustomAnimUI.h"
#include "game/Qorcore.h"
#include "platform/anim/SkeletonClipNode.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

class QorcoreTestAccess {
public:
    static qorcore tag() { return {}; }
};

namespace {

using namespace humantest;

// The animation editor open on a generated Jack, its screen shown, playing a 60 s clip keyed on
// every frame at rate 4: each step moves the cursor, poses Jack through the editor's animator and
// brings the lists, the progress bar and the frame list's scroll up to date.
void BM_EditorScreenStepPlaying60sClipAtRate4(benchmark::State& state) {
    JackWorld jw;
    if (!jw.bLoaded) std::abort();
    jw.w.stage.setSize(800, 480);
    TestJack& jack = jw.jack("Editor");
    GameCustomAnimManager& m = *jw.level().gameCustomAnimManager();
    m.handleUserCustomAnim(QorcoreTestAccess::tag(), &jack);
    jw.w.stage.step();
    if (!m.bScreenShown()) std::abort();
    m.edit([](GameCustomAnimEditor& ed) {
        ed.onClickAddAnimBtn();
        wk::SkeletonClipNode& clip = *ed.currentClip();
        for (int f = 0; f <= 1500; ++f) clip.addFrame(ed.clipboard(), f < 1500 ? 40 : 0);
        clip.notifyFramesChanged();
        ed.markReload();
        ed.applyModelToView();
    });
    m.timeline().setShow(4, GameCustomAnimTimeline::SHOW_STOP);
    m.edit([](GameCustomAnimEditor& ed) { ed.setPlaying(true); });
    for (int i = 0; i < 20; ++i) m.onRender();
    for (auto _ : state) m.onRender();
    if (m.customAnimUI().frameList.length() < 1501) std::abort();
}
BENCHMARK(BM_EditorScreenStepPlaying60sClipAtRate4)->Unit(benchmark::kMicrosecond);

}  // namespace
