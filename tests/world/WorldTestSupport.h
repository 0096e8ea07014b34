/*
 * Gives world tests a running game whose engine assets come from a table filled by the test.
 * RunningWorld puts the game on a stage and steps it until its first level has rendered; tests
 * then add objects to that level and step further frames.
 */
#pragma once

#include "obj/system/GameObjectManager.h"
#include "support/asset/EngineAsset.h"
#include "tests/game/GameTestSupport.h"

#include <map>
#include <memory>
#include <string>

// A memory store that also answers engine assets from a table the test fills.
class AssetMemorySupport : public MemorySupport {
public:
    using MemorySupport::MemorySupport;
    // Only records the name; the test decides what gets into the table.
    void requestAsset(const std::string& uri) override { requested.push_back(uri); }
    // Null for an unknown name. The pointer stays valid while other assets are added, since a map
    // does not move its elements.
    const EngineAsset* getAsset(const std::string& name) const override {
        auto it = assets.find(name);
        return it == assets.end() ? nullptr : &it->second;
    }
    std::map<std::string, EngineAsset> assets;
    std::vector<std::string> requested;
};

class WorldGame : public TestGame {
public:
    // Replaces the support object of the base class, which the cast in assets() relies on.
    explicit WorldGame(CallLog* log) : TestGame(log) { gameSupport_ = std::make_unique<AssetMemorySupport>(this); }
    AssetMemorySupport& assets() { return static_cast<AssetMemorySupport&>(*gameSupport()); }
    void setLowGraphics(bool v) { bLowGraphics_ = v; }
};

// A game on a stage with its first (test) level current.
struct RunningWorld {
    // Members are destroyed in reverse order, so the game goes before the stage and the log it
    // uses.
    CallLog log;
    wk::Stage stage{160, 120};
    WorldGame game{&log};

    RunningWorld() {
        stage.root().addChild(game);
        game.placeOnStage(stage);
        // Stops once the level has rendered; the limit of ten keeps a failed start from looping
        // forever.
        for (int i = 0; i < 10 && !(game.currentGameLevel() && game.currentGameLevel()->renderCount() > 0); ++i)
            stage.step();
    }
    // The game is a member and not the stage's to keep, so it leaves the tree before it is
    // destroyed.
    ~RunningWorld() { stage.root().removeChild(game); }

    GameLevel& level() { return *game.currentGameLevel(); }
    template <class T, class... Args>
    T* add(Args&&... args) {
        // Arguments are passed on unchanged, so the caller has to include the level.
        auto o = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = o.get();
        level().gameObjectManager()->registerThenBirth(std::move(o));
        return raw;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) stage.step();
    }
};
