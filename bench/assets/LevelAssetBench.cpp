// Loading a level's assets from the pack: every file the level asks for, parsed into engine
// assets, until the application object is told the level is ready.

#include "game/MainGame.h"
#include "platform/assetpack/AssetPack.h"
#include "support/asset/GameSupportAsset.h"
#include "support/core/GameSupport.h"
#include "wanderkite/embed/EmbedAssetList_wander_kite_desktop.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Application object that only records the ready call. The benchmark clears the flag before each
// round's requests and runs posted tasks until it is set.
class ReadyGame : public MainGame {
public:
    ReadyGame() : MainGame("wanderkite") {}
    void notifyLevelAssetReady() override { ready = true; }
    bool ready = false;
};

// Takes the level's own list by value and returns it with the shared files and human clips
// appended. Names carry no extension; the benchmark adds it.
std::vector<std::string> withShared(std::vector<std::string> files) {
    for (const char* shared : {"g_ctrljoint", "t_crystalball", "t_signpost", "t_humanmockshadow"}) files.push_back(shared);
    for (const char* clip : {"anim_human_backwardwalk", "anim_human_femalewalk", "anim_human_leftwalk",
                             "anim_human_pose", "anim_human_rightwalk", "anim_human_run", "anim_human_siting",
                             "anim_human_stand", "anim_human_turnleft", "anim_human_turnright", "anim_human_walk"})
        files.push_back(clip);
    return files;
}

// The school: the most characters and props of any level.
const std::vector<std::string>& schoolFiles() {
    static const std::vector<std::string> files = withShared(
        {"g_lily",      "g_andy2",      "g_ada",       "g_amanda",     "g_lucy",        "g_wang",       "g_john",
         "g_ken",       "g_kate",       "g_lucy_robe", "g_andy2_robe", "g_ada_robe",    "g_amanda_robe", "g_wang_robe",
         "g_john_robe", "g_school",     "g_desk",      "g_chair",      "g_lectern1",    "g_lectern2",   "g_light1",
         "g_stamp",     "g_pencil",     "g_prizecup",  "t_rostrum",    "t_wallplaster2", "t_window",    "t_door",
         "t_lectern1",  "t_woodsmooth", "t_blackboard", "t_woodfloor", "t_light1",      "t_stamp",      "t_pencil",
         "t_test1",     "t_answertag",  "t_result1",   "t_result2",    "t_prizecup"});
    return files;
}

// Each round makes a new service, requests the files and runs the posted tasks by hand in place of
// an event loop. The pack, the asset list and the support object are made once, outside the timed
// loop.
void BM_LoadSchoolAssets(benchmark::State& state) {
    const auto pack = wk::AssetPack::open(WK_ASSET_PACK);
    EmbedAssetList_wander_kite_desktop assets(*pack);
    ReadyGame game;
    GameSupport support(&game);
    std::vector<std::function<void()>> queue;
    std::size_t files = 0;
    for (auto _ : state) {
        GameSupportAsset service(&support, &assets);
        // Tasks are kept for the loop below instead of running at once. The lambda holds the queue
        // by reference, so the queue is declared outside the round and outlives the service.
        service.setPoster([&queue](std::function<void()> t) { queue.push_back(std::move(t)); });
        game.ready = false;
        for (const auto& f : schoolFiles())
            if (pack->contains(f + (f[0] == 't' ? ".png" : ".glb"))) service.requestAsset(f);
        files = service.requestCount();
        service.executeAssetRequest();
        // An empty queue also ends the wait, so a load that never reports ready cannot spin
        // forever.
        while (!game.ready && !queue.empty()) {
            // The batch is moved out before it runs because a task may post more, and growing the
            // vector while it is walked would invalidate the iterators. New tasks wait for the
            // next pass.
            auto q = std::move(queue);
            queue.clear();
            for (auto& t : q) t();
        }
        benchmark::DoNotOptimize(service.assetCount());
    }
    state.counters["files"] = static_cast<double>(files);
}
BENCHMARK(BM_LoadSchoolAssets)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
