/*
 * Times three scene queries without drawing: a pick through the middle of the view, a visibility
 * pass after some meshes moved, and a terrain height lookup. The first two build a Level of 100 or
 * 1000 meshes before the timed loop, so its construction is not counted.
 */
#include "platform/scene/Camera.h"
#include "platform/scene/DrawCollector.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/PickResult.h"
#include "platform/scene/Primitives.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TerrainMesh.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace wk;

namespace {

// A level-sized scene: a grid of meshes in front of a camera, a share of them moving each frame.
struct Level {
    // Declared first, so it is destroyed after the meshes attached to it.
    Scene scene;
    Camera camera;
    std::unique_ptr<Geometry> cube = Primitives::cube(50, 50, 50);
    std::vector<std::unique_ptr<Mesh>> meshes;
    explicit Level(int count) {
        scene.attach(camera);
        for (int i = 0; i < count; ++i) {
            auto m = std::make_unique<Mesh>(cube.get());
            scene.attach(*m);
            // Rows of 32 along x from -3200 to 3000, each row 200 further in z. Mesh 33 stands at
            // (-3000, 0, 700).
            m->setPosition({(i % 32) * 200.0 - 3200.0, 0.0, 500.0 + (i / 32) * 200.0});
            m->setPickPrecision(i % 4 == 0 ? PickPrecision::NearestTriangle : PickPrecision::Bounds);
            meshes.push_back(std::move(m));
        }
        // Done here so that the first timed iteration does not pay for the setup's updates.
        scene.applyPendingUpdates();
    }
};

void BM_PickOverEveryEntity(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
    const ViewRect view{0, 0, 1280, 720};
    PickResult result;
    for (auto _ : state) {
        benchmark::DoNotOptimize(level.scene.pick(level.camera, view, 640, 360, result));
    }
}
BENCHMARK(BM_PickOverEveryEntity)->Arg(100)->Arg(1000);

void BM_MoveAndCollectVisible(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
    DrawCollector collector;
    double t = 0;
    for (auto _ : state) {
        t += 1.0;
        // t grows each iteration, so every fourth mesh gets a height it did not have before.
        for (std::size_t i = 0; i < level.meshes.size(); i += 4) level.meshes[i]->setY(t);
        level.scene.collectVisible(level.camera, 16.0 / 9.0, collector);
        benchmark::DoNotOptimize(collector.entities().data());
    }
}
BENCHMARK(BM_MoveAndCollectVisible)->Arg(100)->Arg(1000);

void BM_TerrainHeightQuery(benchmark::State& state) {
    // The terrain gets a pointer into this vector, which therefore has to outlive it.
    std::vector<std::uint32_t> map(128 * 128);
    for (std::size_t i = 0; i < map.size(); ++i) map[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 977 % 0xFFFFFF);
    TerrainMesh terrain(nullptr, {128, 128, {map.data(), map.size()}}, nullptr, 524288, 256, 524288, 127, 127);
    double x = -200000;
    for (auto _ : state) {
        // Walks a diagonal line. The first query is at x = -199023, and the one after 200570
        // starts again at -200000.
        x = x > 200000 ? -200000 : x + 977.0;
        benchmark::DoNotOptimize(terrain.heightAt(x, x * 0.5));
    }
}
BENCHMARK(BM_TerrainHeightQuery);

}  // namespace

BENCHMARK_MAIN();
