#include "bench/render3d/BenchScene.h"
#include "tests/build/BuildTestSupport.h"
#include "tests/gameobject/CatalogueWorld.h"

#include "game/GameEvent.h"
#include "gameobject/Apollo.h"
#include "gameobject/ElevatorLift.h"
#include "gameobject/ExamPaper.h"
#include "gameobject/LaunchFacility.h"
#include "gameobject/LunarModule.h"
#include "gameobject/MoonTruck.h"
#include "gameobject/SaturnV.h"
#include "gameobject/TowerArms.h"
#include "obj/world/button/ButtonCommonElement.h"
#include "obj/world/button/GameButton.h"
#include "gameobject/Pencil.h"
#include "gameobject/PrizeCup.h"
#include "gameobject/School.h"
#include "gameobject/Stamp.h"
#include "obj/player/script/picture/PictureScriptPlayer.h"
#include "obj/player/script/picture/PictureScriptPlayerKeywordHandler.h"
#include "obj/world/picture/PictureTemplates.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

namespace {

std::vector<std::unique_ptr<GameObject>> schoolObjects(GameLevel* level) {
    std::vector<std::unique_ptr<GameObject>> v;
    v.push_back(std::make_unique<School>("School", level));
    for (int i = 1; i <= 6; ++i) {
        v.push_back(std::make_unique<ExamPaper>("ExamPaper" + std::to_string(i), level));
        v.push_back(std::make_unique<Pencil>("Pencil" + std::to_string(i), level));
    }
    v.push_back(std::make_unique<Stamp>("Stamp", level));
    v.push_back(std::make_unique<PrizeCup>("Cup", level));
    return v;
}

// Births of the school's catalogue objects, their files already parsed from the generated pack.
void BM_SchoolCatalogueBirth(benchmark::State& state) {
    catalogue::CatalogueWorld w;
    schoolObjects(&w.level());
    w.loadRequested();
    GameObjectManager* registry = w.level().gameObjectManager();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<GameObject>> objects = schoolObjects(&w.level());
        std::vector<GameObject*> born;
        state.ResumeTiming();
        for (auto& o : objects) born.push_back(registry->registerThenBirth(std::move(o)));
        state.PauseTiming();
        for (GameObject* o : born) registry->deathThenUnRegister(o);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SchoolCatalogueBirth)->Unit(benchmark::kMillisecond);

// One tick of 100 picture players replaying their recorded keys (and looking up their words).
void BM_PicturePlayersReplay(benchmark::State& state) {
    BuildWorld w;
    std::vector<PictureScriptPlayer*> players;
    for (int i = 0; i < 100; ++i) {
        const std::string name = "pp" + std::to_string(i);
        const std::string line = "PlanePictureScriptPlayer_SamplePPic2;" + name + ";;;0;0;0;0;0;0;1;1;1;0;0;0;";
        players.push_back(dynamic_cast<PictureScriptPlayer*>(w.build(line)));
        const std::string fly = "[fly]";
        w.scripts().updateInputScriptForSayForNow(name, &fly);
        players.back()->scriptPlayerKeywordHandler()->handleKeyword(fly);
        std::array<int, GameInputScript::KEY_COUNT> held{};
        held[PictureScriptPlayer::W] = 1;
        held[PictureScriptPlayer::J] = i % 2;
        w.scripts().updateInputScriptForOptForNow(name, held);
    }
    // Keep the words off the current time so the banner is not redrawn every tick.
    w.frames(1);
    for (auto _ : state) {
        for (PictureScriptPlayer* p : players) p->actOnTimeTick();
    }
}
BENCHMARK(BM_PicturePlayersReplay)->Unit(benchmark::kMicrosecond);

// One tick of the launch site's and the moon city's moving props together, all in motion: the
// rocket in its last phase with its panels drifting, the arms swinging, the lift riding, the
// module turning, the capsule climbing and the truck driving and working with a growing ball.
void BM_MovingPropsTick(benchmark::State& state) {
    catalogue::CatalogueWorld w;
    GameLevel& level = w.level();
    w.bear(std::make_unique<ButtonCommonElement>("", &level));
    SaturnV* rocket = w.add<SaturnV>("SaturnV");
    TowerArms* arms = w.add<TowerArms>("TowerArms");
    ElevatorLift* lift = w.add<ElevatorLift>("ElevatorLift");
    LunarModule* module = w.add<LunarModule>("LunarModule");
    Apollo* capsule = w.add<Apollo>("Apollo");
    MoonTruck* truck = w.add<MoonTruck>("MoonTruck");
    if (!rocket->rocket3_mesh || !arms->armsMesh() || !lift->liftMesh() || !module->lunarmoduleMesh() ||
        !capsule->apollMesh() || !truck->moontruckMesh()) {
        state.SkipWithError(w.message().c_str());
        return;
    }
    level.scene().attach(*capsule->apollMesh());
    capsule->apollMesh()->setPosition({3000, 0, 0});
    lift->liftMesh()->setPosition({0, 560, 4290});
    truck->moontruckMesh()->setPosition({-3000, 0, 0});
    level.setLevelTimeForTest(0);
    rocket->fireRocket1();
    rocket->fireRocket2();
    rocket->fireRocket3();
    rocket->fireOver();
    module->fireRotate();
    capsule->fireApollo();
    const GameEvent release(GameButton::TRIGGER_END);
    truck->onClickDriveButton(release);
    truck->onClickWorkButton(release);
    GameObject* props[] = {rocket, arms, lift, module, capsule, truck};
    int tick = 0;
    for (auto _ : state) {
        // Keep every prop moving: the arms and the lift start again when they stop.
        if (tick % 200 == 0) arms->startMove();
        if (tick % 1800 == 0) lift->upButton()->dispatchEvent(release);
        if (tick % 1800 == 900) lift->downButton()->dispatchEvent(release);
        if (tick % 1500 == 0) module->fireRotate();
        level.setLevelTimeForTest(100040 + 40 * (tick % 2000));
        truck->moontruckMesh()->setX(-3000 + (tick % 2000));
        for (GameObject* o : props) o->actOnTimeTick();
        ++tick;
    }
}
BENCHMARK(BM_MovingPropsTick)->Unit(benchmark::kMicrosecond);

// Draws a frame at 1280 x 720 with 4x multisampling and waits for the GPU.
void drawFrames(benchmark::State& state, wk::Renderer3D& renderer, wk::Scene& scene, wk::Camera& camera,
                wk::RenderTarget& target) {
    target.ensure(1280, 720, 4);
    camera.setAspectRatio(1280.0 / 720.0);
    for (int i = 0; i < 3; ++i) {
        renderer.render(scene, camera, target, 0x203040);
        target.resolve();
    }
    glFinish();
    for (auto _ : state) {
        renderer.render(scene, camera, target, 0x203040);
        target.resolve();
        glFinish();
    }
    state.counters["drawn"] = renderer.lastStats().opaque;
}

// The launch site seen whole from the ground: buildings, tower, arms, lift, the stacked rocket
// with the capsule, seats and module in it, and the rocket's first flame lit.
void BM_LaunchSiteFrame(benchmark::State& state) {
    if (!GlTestContext::instance().ok()) {
        state.SkipWithError(GlTestContext::instance().error().c_str());
        return;
    }
    catalogue::CatalogueWorld w;
    GameLevel& level = w.level();
    w.bear(std::make_unique<ButtonCommonElement>("", &level));
    w.add<LaunchFacility>("LaunchFacility");
    w.add<TowerArms>("TowerArms");
    ElevatorLift* lift = w.add<ElevatorLift>("ElevatorLift");
    SaturnV* rocket = w.add<SaturnV>("SaturnV");
    Apollo* capsule = w.add<Apollo>("Apollo");
    LunarModule* module = w.add<LunarModule>("LunarModule");
    if (!rocket->rocket3_mesh || !capsule->apollMesh() || !module->lunarmoduleMesh() || !lift->liftMesh()) {
        state.SkipWithError(w.message().c_str());
        return;
    }
    lift->liftMesh()->setPosition({0, 560, 4290});
    rocket->rocket3_mesh->attach(*capsule->apollMesh());
    capsule->apollMesh()->setPosition({0, 2028, 0});
    rocket->rocket3_mesh->attach(*module->lunarmoduleMesh());
    module->lunarmoduleMesh()->setPosition({-4.5, 1468, 20});
    rocket->fireRocket1();
    wk::Camera camera;
    camera.setFarPlane(200000);
    camera.setPosition({-9000, 3000, 16000});
    camera.lookAt({0, 5000, 2000});
    wk::Renderer3D renderer;
    wk::RenderTarget target;
    drawFrames(state, renderer, level.scene(), camera, target);
    renderer.release();
    target.release();
}
BENCHMARK(BM_LaunchSiteFrame)->Unit(benchmark::kMillisecond);

// The 3D render benchmark's 100-mesh scene in the same run and the same target, for comparison.
void BM_Render3DSceneFrame(benchmark::State& state) {
    if (!GlTestContext::instance().ok()) {
        state.SkipWithError(GlTestContext::instance().error().c_str());
        return;
    }
    BenchScene bench(1280, 720);
    drawFrames(state, bench.frame.renderer, bench.frame.scene, bench.frame.camera, bench.frame.target);
}
BENCHMARK(BM_Render3DSceneFrame)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
