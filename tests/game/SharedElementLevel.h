#pragma once

#include "obj/system/GOCommonElement.h"
#include "tests/game/GameTestSupport.h"

#include <memory>
#include <string>

// A level with the shared element (and so the texture registry), a recording spirit player and
// real script managers: built pictures share their templates' textures as in the game.
class SharedElementLevel : public GameLevel {
public:
    SharedElementLevel(MainGame* game, int index, CallLog* log)
        : GameLevel("level" + std::to_string(index), game, index), log_(log) {
        constructLevel();
        gameObjectManager()->registerObject(std::make_unique<GOCommonElement>(GOCommonElement::UNIQUE_NAME, this));
        gameObjectManager()->registerObject(std::make_unique<RecordingSpirit>(this, log));
    }

protected:
    std::unique_ptr<GameAction> createGameAction() override { return std::make_unique<TestAction>(this, log_); }

private:
    CallLog* log_;
};
