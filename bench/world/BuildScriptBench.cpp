/*
 * Times the trip of a build script from text to scene objects and back to text, and the formatting
 * of numbers by itself. makeScript prepares the lines once, outside the timed loop. Each iteration
 * then parses them, places a mesh for each, reads the placement back from the meshes and writes
 * the lines again. Freeing the objects and the scene is part of the measured time.
 */
#include "platform/scene/Geometry.h"
#include "platform/scene/MaterialSetting.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Primitives.h"
#include "platform/scene/Scene.h"
#include "script/GameBuildScriptLine.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string> makeScript(int n) {
    std::vector<std::string> lines;
    // The cast needs n to be zero or more.
    lines.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        GameBuildScriptLine l;
        l.classAlias = "PlanePicture_SamplePPic" + std::to_string(i % 3 + 1);
        l.uniqueName = "ob" + std::to_string(i);
        l.nickname = "picture " + std::to_string(i);
        l.clonedTexturePath = i % 2 ? "ob" + std::to_string(i - 1) + "_p.png" : "";
        // Thirds and tenths have no exact binary form, so many of these numbers are long when
        // written in full. For i = 7 the position is 87.5, about 0.7, and about -2.333.
        l.position = {i * 12.5, 0.1 * i, -i / 3.0};
        l.rotation = {0, static_cast<double>(i % 360), 0};
        l.scale = {51.2, 102.4, 1};
        l.colorOffset = {static_cast<double>(i % 255), -static_cast<double>(i % 128), 0};
        lines.push_back(l.write());
    }
    return lines;
}

// One built object's scene part: a quad with its own setting, placed from its line.
struct Built {
    GameBuildScriptLine line;
    // The mesh is given this member's address. It is declared before the mesh so that it is
    // destroyed after it.
    wk::MaterialSetting setting;
    std::unique_ptr<wk::Mesh> mesh;
};

void BM_BuildThousandObjectsAndWriteBack(benchmark::State& state) {
    const std::vector<std::string> script = makeScript(1000);
    const std::unique_ptr<wk::Geometry> quad = wk::Primitives::bottomCentreQuad();
    std::string out;
    for (auto _ : state) {
        // Declared before objects, so the scene outlives the meshes attached to it even if the
        // loop body is left early.
        wk::Scene scene;
        std::vector<std::unique_ptr<Built>> objects;
        objects.reserve(script.size());
        for (const std::string& text : script) {
            auto parsed = GameBuildScriptLine::parse(text);
            if (!parsed) continue;
            // Held by pointer, so the address of its setting stays the same when the owner moves
            // into the vector.
            auto b = std::make_unique<Built>();
            b->line = std::move(*parsed);
            b->mesh = std::make_unique<wk::Mesh>(quad.get(), nullptr, &b->setting);
            scene.attach(*b->mesh);
            b->mesh->setPosition({b->line.position[0], b->line.position[1], b->line.position[2]});
            b->mesh->setRotation({b->line.rotation[0], b->line.rotation[1], b->line.rotation[2]});
            b->mesh->setScale({b->line.scale[0], b->line.scale[1], b->line.scale[2]});
            b->setting.colorTransform.redOffset = b->line.colorOffset[0];
            b->setting.colorTransform.greenOffset = b->line.colorOffset[1];
            b->setting.colorTransform.blueOffset = b->line.colorOffset[2];
            objects.push_back(std::move(b));
        }
        out.clear();
        for (const auto& b : objects) {
            GameBuildScriptLine& l = b->line;
            // Placement comes from the mesh, not from the parsed line, so the text shows what the
            // scene holds. The remaining fields, colour offset included, go out as they were
            // parsed.
            const glm::dvec3& p = b->mesh->position();
            const glm::dvec3& r = b->mesh->rotation();
            const glm::dvec3& s = b->mesh->scale();
            l.position = {p.x, p.y, p.z};
            l.rotation = {r.x, r.y, r.z};
            l.scale = {s.x, s.y, s.z};
            l.writeTo(out);
            out += '\n';
        }
        benchmark::DoNotOptimize(out.data());
        // Takes the meshes down while the scene still exists, inside the timed part.
        objects.clear();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_BuildThousandObjectsAndWriteBack)->Unit(benchmark::kMillisecond);

void BM_NumberText(benchmark::State& state) {
    std::string out;
    double v = 0.1;
    for (auto _ : state) {
        out.clear();
        // One iteration is 100 formatted numbers and one parse, so its time is not the time per
        // number. Products such as 0.1 * 3 give 0.30000000000000004, which is not a short decimal.
        for (int i = 0; i < 100; ++i) GameBuildScriptLine::appendNumber(out, v * i);
        benchmark::DoNotOptimize(GameBuildScriptLine::parseNumber(out));
    }
}
BENCHMARK(BM_NumberText);

}  // namespace

BENCHMARK_MAIN();
