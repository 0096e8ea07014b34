#include "platform/render3d/RenderFixture.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

namespace {

// 100 lit, textured meshes (spheres and cubes on a grid) and 10 skinned humans, drawn at
// 1280 x 720 with and without 4x multisampling through the offscreen driver. glFinish makes the time include
// the GPU's share.
void BM_RenderFrame(benchmark::State& state) {
    if (!GlTestContext::instance().ok()) {
        state.SkipWithError(GlTestContext::instance().error().c_str());
        return;
    }
    Frame frame;
    frame.width = 1280;
    frame.height = 720;
    frame.camera.setPosition({0, 300, -1400});
    frame.camera.lookAt({0, 0, 0});

    wk::DirectionalLight sun({-1, -1, 1});
    sun.ambient = 0.3;
    sun.diffuse = 0.7;
    sun.specular = 0.2;
    wk::LightSet lights({&sun});

    auto image = std::make_shared<wk::Image>(256, 256, false, 0xFF808080u);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) image->setPixel32(x, y, ((x / 32 + y / 32) & 1) ? 0xFFC04040u : 0xFF4040C0u);
    auto texture = wk::Texture::fromAsset("t_bench", image, false);
    wk::Material material;
    material.texture = texture.get();
    material.lightPicker = &lights;
    wk::Material humanMaterial;
    humanMaterial.lightPicker = &lights;

    auto sphere = wk::Primitives::sphere(30, 32, 32);
    auto cube = wk::Primitives::cube(50, 50, 50);
    std::vector<std::unique_ptr<wk::Mesh>> meshes;
    for (int i = 0; i < 100; ++i) {
        auto m = std::make_unique<wk::Mesh>(i % 2 ? sphere.get() : cube.get(), &material);
        m->setPosition({(i % 10 - 4.5) * 120.0, 0, (i / 10 - 4.5) * 120.0});
        frame.scene.attach(*m);
        meshes.push_back(std::move(m));
    }
    HumanRig rig;
    std::vector<std::unique_ptr<wk::Mesh>> humans;
    for (int i = 0; i < 10; ++i) {
        auto h = std::make_unique<wk::Mesh>(rig.geometry.get(), &humanMaterial);
        h->setSkeleton(rig.skeleton.get());
        h->setPosition({(i - 4.5) * 110.0, 0, -650});
        frame.scene.attach(*h);
        humans.push_back(std::move(h));
    }

    frame.camera.setAspectRatio(1280.0 / 720.0);
    frame.target.ensure(1280, 720, static_cast<int>(state.range(0)));
    // Shaders compile and caches fill on the first frames; they are not what is measured.
    for (int i = 0; i < 3; ++i) {
        frame.renderer.render(frame.scene, frame.camera, frame.target, 0x203040);
        frame.target.resolve();
    }
    glFinish();
    for (auto _ : state) {
        frame.renderer.render(frame.scene, frame.camera, frame.target, 0x203040);
        frame.target.resolve();
        glFinish();
    }
    state.counters["drawn"] = frame.renderer.lastStats().opaque;
}
// Argument: multisample count (0 = none, 4 = the game's anti-aliasing).
BENCHMARK(BM_RenderFrame)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond);

// The same target cleared and resolved with nothing drawn: the floor under the scene's time.
void BM_BareTarget(benchmark::State& state) {
    if (!GlTestContext::instance().ok()) {
        state.SkipWithError(GlTestContext::instance().error().c_str());
        return;
    }
    wk::RenderTarget target;
    target.ensure(1280, 720, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        target.bindForDrawing();
        glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        target.resolve();
        glFinish();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
BENCHMARK(BM_BareTarget)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
