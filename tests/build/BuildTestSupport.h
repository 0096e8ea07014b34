#pragma once

#include "tests/game/GameTestSupport.h"
#include "tests/game/SharedElementLevel.h"

#include "obj/base/BuildableGameObject.h"
#include "obj/system/GOCommonElement.h"
#include "platform/bytes/Bytes.h"
#include "platform/image/Image.h"
#include "platform/image/ImageCodec.h"
#include "script/GameBuildClassTable.h"
#include "script/GameScriptManager.h"
#include "support/asset/GameSupportBitmapTexture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The memory store with the desktop's picture decoder, finishing on the main queue.
class PictureSupport : public MemorySupport {
public:
    explicit PictureSupport(MainGame* game) : MemorySupport(game) {
        gameSupportBitmapTexture_ = std::make_unique<GameSupportBitmapTexture>(this);
        gameSupportBitmapTexture_->setPoster([this](std::function<void()> task) { postCompletion(std::move(task)); });
    }
};

class BuildGame : public TestGame {
public:
    explicit BuildGame(CallLog* log) : TestGame(log), log_(log) { gameSupport_ = std::make_unique<PictureSupport>(this); }
    std::unique_ptr<GameLevel> createGameLevel(int index) override {
        if (!isGameLevelIndex(index)) return nullptr;
        return std::make_unique<SharedElementLevel>(this, index, log_);
    }

private:
    CallLog* log_;
};

// A solid picture of the given colour as PNG bytes.
inline std::vector<std::uint8_t> pngOf(std::uint32_t argb, int w = 4, int h = 4) {
    wk::Image image(w, h, true, argb);
    return wk::ImageCodec::encodePng(image);
}

// A game on a stage whose current level has the shared element. The template pictures find
// their embedded images in the story ("t_samplepic<k>.png", solid blue).
struct BuildWorld {
    CallLog log;
    wk::Stage stage{160, 120};
    BuildGame game{&log};

    BuildWorld() {
        for (int k = 1; k <= 18; ++k)
            game.store().putBytes("default", "t_samplepic" + std::to_string(k) + ".png", pngOf(0xFF0000FFu));
        stage.root().addChild(game);
        game.placeOnStage(stage);
        runToFirstRender();
    }
    ~BuildWorld() { stage.root().removeChild(game); }

    void runToFirstRender(const GameLevel* old = nullptr) {
        for (int i = 0; i < 20 && (!game.currentGameLevel() || game.currentGameLevel() == old ||
                                   game.currentGameLevel()->renderCount() == 0);
             ++i)
            stage.step();
    }
    // Writes the build script, leaves the level and runs a new visit of it to its first render.
    void revisit() {
        ASSERT_TRUE(scripts().saveBuildScript());
        GameLevel* old = game.currentGameLevel();
        game.requestToBeCurrent(level().currentIndex(), {}, false);
        runToFirstRender(old);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) stage.step();
    }

    GameLevel& level() { return *game.currentGameLevel(); }
    GameObjectManager& registry() { return *level().gameObjectManager(); }
    GOCommonElement& shared() { return *static_cast<GOCommonElement*>(registry().getGOCommonElement()); }
    GameScriptManager& scripts() { return *level().gameScriptManager(); }
    std::vector<std::string>& lines() { return scripts().levelBuildScript().buildScript_v; }
    MemorySupport& store() { return game.store(); }
    BuildableGameObject& templ(std::size_t i) { return *registry().templates()[i]; }
    BuildableGameObject* find(const std::string& name) {
        return dynamic_cast<BuildableGameObject*>(registry().findByName(name));
    }
    // Builds a line the way the build-script rebuild does.
    BuildableGameObject* build(const std::string& line) {
        const GameBuildClassTable::BuildClass* c = GameBuildClassTable::find(GameBuildScript::getBuildClassAlias(line));
        if (!c) return nullptr;
        return dynamic_cast<BuildableGameObject*>(c->build(c->buildObject(line, &level()), line));
    }
    // The decoded picture stored under name, or none.
    std::unique_ptr<wk::Image> storedPicture(const std::string& name) {
        auto it = store().files.find("default/" + name);
        if (it == store().files.end()) return nullptr;
        const auto* bytes = std::get_if<std::vector<std::uint8_t>>(&it->second);
        if (!bytes) return nullptr;
        return wk::ImageCodec::decodePng(*bytes, name);
    }
};
