#pragma once

#include "tests/game/GameTestSupport.h"

#include "platform/bytes/Amf3.h"
#include "platform/core/PlatformError.h"
#include "script/GameScriptManager.h"

#include <string>
#include <vector>

// A script manager whose level time the test sets, and which keeps what it reported.
class ClockedScripts : public GameScriptManager {
public:
    using GameScriptManager::GameScriptManager;
    int now = 0;
    std::vector<std::string> reports;

protected:
    int currentLevelTime() const override { return now; }
    void report(const std::string& message) override {
        reports.push_back(message);
        GameScriptManager::report(message);
    }
};

class ScriptLevel : public GameLevel {
public:
    ScriptLevel(MainGame* game, int index, CallLog* log)
        : GameLevel("level" + std::to_string(index), game, index), log_(log) {
        constructLevel();
        replaceScriptManager(std::make_unique<ClockedScripts>(this));
        gameObjectManager()->registerObject(std::make_unique<RecordingSpirit>(this, log));
    }
    ClockedScripts& scripts() { return static_cast<ClockedScripts&>(*gameScriptManager()); }

protected:
    std::unique_ptr<GameAction> createGameAction() override { return std::make_unique<TestAction>(this, log_); }

private:
    CallLog* log_;
};

// The memory store, decoding files stored as raw bytes the way the real store does.
class DecodingSupport : public MemorySupport {
public:
    using MemorySupport::MemorySupport;
    std::optional<wk::amf::Value> loadObject(const std::string& path) override {
        auto it = files.find(story.value_or("") + "/" + path);
        if (it != files.end())
            if (const auto* b = std::get_if<std::vector<std::uint8_t>>(&it->second)) {
                try {
                    return wk::amf::Amf3Reader(b->data(), b->size()).read();
                } catch (const wk::PlatformError& e) {
                    throw wk::PlatformError(path + ": " + e.what());
                }
            }
        return MemorySupport::loadObject(path);
    }
    using MemorySupport::loadObject;
};

class ScriptGame : public TestGame {
public:
    explicit ScriptGame(CallLog* log) : TestGame(log), log_(log) { gameSupport_ = std::make_unique<DecodingSupport>(this); }
    std::unique_ptr<GameLevel> createGameLevel(int index) override {
        if (!isGameLevelIndex(index)) return nullptr;
        return std::make_unique<ScriptLevel>(this, index, log_);
    }

private:
    CallLog* log_;
};

// A game on a stage whose levels keep real script managers with a test-driven clock.
struct ScriptWorld {
    CallLog log;
    wk::Stage stage{640, 480};
    ScriptGame game{&log};

    ScriptWorld() {
        stage.root().addChild(game);
        game.placeOnStage(stage);
        for (int i = 0; i < 10 && !(game.currentGameLevel() && game.currentGameLevel()->renderCount() > 0); ++i)
            stage.step();
    }
    ~ScriptWorld() { stage.root().removeChild(game); }

    ScriptLevel& level() { return static_cast<ScriptLevel&>(*game.currentGameLevel()); }
    ClockedScripts& scripts() { return level().scripts(); }
    MemorySupport& store() { return game.store(); }

    // Leaves the level for the same index (saving its input scripts by default) and runs the new
    // one to its first render.
    void reload(bool bSave = true) {
        const int index = level().currentIndex();
        GameLevel* old = game.currentGameLevel();
        game.requestToBeCurrent(index, {}, bSave);
        for (int i = 0; i < 20 && (game.currentGameLevel() == old || game.currentGameLevel()->renderCount() == 0); ++i)
            stage.step();
    }
};
