#pragma once

// A level of many built pictures over the real desktop store, for the test and the benchmark
// that keep starting such a level linear in the number of pictures.

#include "obj/base/BuildableGameObject.h"
#include "script/GameBuildScript.h"
#include "script/GameBuildScriptLine.h"
#include "tests/game/DiskSupport.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/SharedElementLevel.h"

#include <memory>
#include <string>
#include <vector>

namespace wktest {

class PictureGame : public TestGame {
public:
    PictureGame(CallLog* log, const std::string& documentsRoot) : TestGame(log), log_(log) {
        auto disk = std::make_unique<DiskSupport>(this, documentsRoot);
        disk->decodePictures();
        gameSupport_ = std::move(disk);
    }
    DiskSupport& disk() { return static_cast<DiskSupport&>(*gameSupport()); }
    std::unique_ptr<GameLevel> createGameLevel(int index) override {
        if (!isGameLevelIndex(index)) return nullptr;
        return std::make_unique<SharedElementLevel>(this, index, log_);
    }

private:
    CallLog* log_;
};

// n pictures of the first three templates with pictures of their own (no shared texture), so
// each birth stores a grey texture and a setting when its files are missing.
inline std::vector<std::string> pictureLines(int n) {
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        GameBuildScriptLine l;
        l.classAlias = "PlanePicture_SamplePPic" + std::to_string(i % 3 + 1);
        l.uniqueName = "ob" + GameObject::toBase36(static_cast<std::uint32_t>(i));
        l.nickname = "picture " + std::to_string(i);
        l.position = {i * 12.5, 0.1 * i, -i / 3.0};
        l.scale = {51.2, 102.4, 1};
        lines.push_back(l.write());
    }
    return lines;
}

// The game on a stage; start() stores the build script and runs level 0 to its first render.
struct PictureWorld {
    CallLog log;
    wk::Stage stage{160, 120};
    PictureGame game;

    explicit PictureWorld(const std::string& documentsRoot) : game(&log, documentsRoot) {}
    ~PictureWorld() {
        if (placed_) stage.root().removeChild(game);
    }

    void storeScript(const std::vector<std::string>& lines) {
        GameBuildScript script;
        script.buildScript_v = lines;
        game.disk().saveObject(script.toAmf(), GameScriptManager::getBuildScriptPath(0));
    }
    // Places the game and steps until level 0 has rendered once.
    void start() {
        stage.root().addChild(game);
        placed_ = true;
        game.placeOnStage(stage);
        for (int i = 0; i < 10 && !(game.currentGameLevel() && game.currentGameLevel()->renderCount() > 0); ++i)
            stage.step();
    }
    GameLevel& level() { return *game.currentGameLevel(); }

private:
    bool placed_ = false;
};

}  // namespace wktest
