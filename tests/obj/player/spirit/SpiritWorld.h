#pragma once

#include "core/partition/GamePartition3D.h"
#include "game/GameInfoManager.h"
#include "gamepad/GamepadManager.h"
#include "obj/player/spirit/CameraMovementController.h"
#include "obj/player/spirit/SpiritPlayer.h"
#include "obj/system/GOCommonElement.h"
#include "platform/core/Clock.h"
#include "platform/display/TextBlock.h"
#include "platform/scene/Camera.h"
#include "say/GameSayManager.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/StagedTestGame.h"
#include "tests/obj/player/script/ScriptPlayerTestCube.h"
#include "utils/QORUtils.h"

#include <cstdint>
#include <memory>
#include <string>

// The spirit player with the say dialog flags a test can raise.
class TestSpirit : public SpiritPlayer {
public:
    using SpiritPlayer::SpiritPlayer;
    void requestSentence() { bRequestToSayInputSentence_ = true; }
    void requestCommand() { bRequestToSayInputCommand_ = true; }
};

// A level as the game's levels make them: its partition (one 10 x 10 layer of 2048-unit cells),
// the shared element and the spirit player.
class SpiritLevel : public GameLevel {
public:
    SpiritLevel(MainGame* game, int index, CallLog* log) : GameLevel("level" + std::to_string(index), game, index), log_(log) {
        constructLevel();
        replaceScriptManager(std::make_unique<RecordingScripts>(this, log));
        installPartition(std::make_unique<GamePartition3D>(
            std::vector<GamePartitionLayer>{GamePartitionLayer(0, 0, 0, 81920, 10, 10, 10)}));
        gameObjectManager()->registerObject(std::make_unique<GOCommonElement>("", this));
        gameObjectManager()->registerObject(std::make_unique<TestSpirit>(this));
    }

protected:
    std::unique_ptr<GameAction> createGameAction() override { return std::make_unique<TestAction>(this, log_); }

private:
    CallLog* log_;
};

class SpiritGame : public TestGame {
public:
    using TestGame::TestGame;
    std::unique_ptr<GameLevel> createGameLevel(int index) override {
        if (!isGameLevelIndex(index)) return nullptr;
        return std::make_unique<SpiritLevel>(this, index, &levelLog);
    }
    CallLog levelLog;

protected:
    std::unique_ptr<GamepadManager> createGamepadManager() override { return std::make_unique<GamepadManager>(this); }
};

// The game on an 800 x 480 stage with the real pad manager and a clock the test moves.
struct SpiritWorld : StagedTestGame<SpiritGame> {
    SpiritWorld() {
        QORUtils::resetForTest();
        place();
    }
    // Holds the keys for one render and lets go: the next render sees them tapped.
    void tapKeys(std::initializer_list<int> codes) {
        for (int code : codes) stage.keyPressed(wk::KeyEvent{code});
        render();
        for (int code : codes) stage.keyReleased(wk::KeyEvent{code});
    }
    TestSpirit& spirit() { return static_cast<TestSpirit&>(*level().gameObjectManager()->getSpiritPlayer()); }
    wk::Camera& camera() { return *spirit().camera(); }
    GameSayManager& say() { return *level().gameSayManager(); }
    std::string message() { return game.gameInfoManager()->messageTextField()->text(); }
    void clearMessage() { game.gameInfoManager()->setRenderDialog(""); }

    ScriptPlayerTestCube& cube(const std::string& name, const glm::dvec3& at, const std::string& nick = {}) {
        auto owned = std::make_unique<ScriptPlayerTestCube>(name, &level(), nick);
        owned->startPosition = at;
        return static_cast<ScriptPlayerTestCube&>(*level().gameObjectManager()->registerThenBirth(std::move(owned)));
    }
};
