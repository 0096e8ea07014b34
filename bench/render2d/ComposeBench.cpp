/*
 * Measures drawing a typical game overlay in three ways: composed and rendered through OpenGL,
 * composed into a draw list alone, and a single label rasterized on the CPU. The overlay's nodes
 * are set up once and hung under a root group, and each iteration composes that unchanged tree
 * again. Comparing the first two runs shows how much of the time goes to rendering instead of
 * building the list.
 */
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Shape2D.h"
#include "platform/display/TextBlock.h"
#include "platform/host/Host.h"
#include "platform/image/Image.h"
#include "platform/render2d/CpuRasterizer.h"
#include "platform/render2d/GlRenderer2D.h"
#include "platform/stage/Stage.h"

namespace {

// The info overlay as it looks in play: clock, score line, a centre message on its rounded
// box and the status line; a few hundred glyphs and a few shapes.
struct Overlay {
    // The nodes live in this struct and the root receives them by reference, so an Overlay has to
    // stay alive for as long as its root is composed.
    wk::Shape2D box;
    wk::TextBlock clock, score, message, status;
    wk::Shape2D marker;

    explicit Overlay(wk::Group2D& root) {
        box.graphics().beginFill(0x333333, 0.5);
        // Drawn at 128 x 128 and sized afterwards to 400 x 120, ratios of 3.125 across and 0.9375
        // down.
        box.graphics().drawRoundRect(0, 0, 128, 128, 8, 16);
        box.graphics().endFill();
        box.setPosition(200, 180);
        box.setWidth(400);
        box.setHeight(120);
        marker.graphics().lineStyle(2, 0xFF0000);
        marker.graphics().drawCircle(50, 50, 20);
        marker.graphics().moveTo(30, 50);
        marker.graphics().lineTo(70, 50);
        for (wk::TextBlock* t : {&clock, &score, &message, &status}) {
            wk::TextFormat f;
            // The message gets size 14, the other texts 12. The format is set as the default
            // before any text is assigned.
            f.size = t == &message ? 14.0 : 12.0;
            t->setDefaultTextFormat(f);
            t->setTextColor(0xFFFFFF);
            t->setAutoSize(wk::AutoSize::Left);
            t->setMouseEnabled(false);
        }
        message.setMultiline(true);
        clock.setText("00:12:34");
        score.setHtmlText("<font color='#f077f0'>S:120</font><font color='#77f0f0'>,</font><font color='#f0f077'>L:3</font>");
        std::string text;
        for (int i = 0; i < 6; ++i) text += "<font color='#c0ffc0'>Going to Level 4 in 3 seconds... the kite waits.</font>\n";
        message.setHtmlText(text);
        status.setText("Posting... please keep the window open while the story uploads");
        clock.setPosition(720, 460);
        score.setPosition(4, 460);
        message.setPosition(200, 180);
        status.setPosition(200, 440);
        // The box goes in ahead of the message, which shares its position of (200, 180).
        root.addChild(box);
        root.addChild(marker);
        for (wk::TextBlock* t : {&clock, &score, &message, &status}) root.addChild(*t);
    }
};

void BM_ComposeOverlayGl(benchmark::State& state) {
    // The last argument, 0, keeps a driver already set in the environment. The call has to come
    // before the Host is created to have an effect on it.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    wk::HostOptions o;
    o.width = 800;
    o.height = 480;
    o.headless = true;
    wk::Host host(o);
    Overlay overlay(host.stage().root());
    wk::DrawList list;
    std::size_t glyphs = 0;
    for (auto _ : state) {
        // The list is reused, so it must be emptied first or each frame would add its quads to
        // those of the frames before.
        list.clear();
        host.stage().root().compose(list, wk::Matrix2D::identity(), 1.0);
        host.renderer().clear(800, 480, 0x000000);
        host.renderer().render(list, 800, 480);
        // GL calls may return before the work is done; waiting here brings the drawing itself into
        // the measured time.
        glFinish();
        // A quad is two triangles, six indices, so 1,800 indices count as 300. Whatever the list
        // holds is counted, shapes as well as glyphs.
        glyphs = list.indices().size() / 6;
    }
    state.counters["quads"] = static_cast<double>(glyphs);
}
BENCHMARK(BM_ComposeOverlayGl)->Unit(benchmark::kMicrosecond);

// No Host is created, so this run needs no GL context.
void BM_DrawListBuildOnly(benchmark::State& state) {
    wk::Group2D root;
    Overlay overlay(root);
    wk::DrawList list;
    for (auto _ : state) {
        list.clear();
        root.compose(list, wk::Matrix2D::identity(), 1.0);
        benchmark::DoNotOptimize(list.vertices().data());
    }
}
BENCHMARK(BM_DrawListBuildOnly)->Unit(benchmark::kMicrosecond);

void BM_CpuLabelInto128x32(benchmark::State& state) {
    wk::TextBlock label;
    label.setAutoSize(wk::AutoSize::Left);
    label.setText("Kite label");
    wk::Image target(128, 32, true, 0);
    for (auto _ : state) {
        // The target is wiped each time, or the label would be drawn over its earlier copies; the
        // wipe is part of the measured time.
        target.fillRect(target.rect(), 0);
        wk::drawNodeInto(target, label, wk::Matrix2D::translation(2, 2), true);
    }
}
BENCHMARK(BM_CpuLabelInto128x32)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
