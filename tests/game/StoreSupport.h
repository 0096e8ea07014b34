#pragma once

#include "game/GameInfoManager.h"
#include "game/MainGame.h"
#include "platform/files/TemporaryFolder.h"
#include "platform/stage/Stage.h"
#include "support/core/GameSupport.h"
#include "support/file/GameSupportDesktopFile.h"
#include "support/file/ShellCommand.h"
#include "tests/game/GameTestSupport.h"

#include <cstdio>
#include <memory>
#include <string>

// A support facade over a desktop story store in a temporary documents folder: the store's
// messages go to the overlay and its browser opens on the stage.
class StoreSupport : public GameSupport {
public:
    StoreSupport(MainGame* game, const std::string& documents) : GameSupport(game) {
        auto file = std::make_unique<GameSupportDesktopFile>(this, nullptr, "wanderkite", wk::FsPath(documents));
        file->setMessageSink([this](const std::string& html, int ms) {
            if (GameInfoManager* info = game_->gameInfoManager()) info->setRenderDialog(html, ms);
        });
        file->setPoster([this](std::function<void()> task) { postCompletion(std::move(task)); });
        file->setBrowserParent([this]() -> wk::Group2D* { return game_->bOnStage() ? &game_->stage().root() : nullptr; });
        gameSupportFile_ = std::move(file);
    }
    GameSupportDesktopFile& desktopFile() { return static_cast<GameSupportDesktopFile&>(*gameSupportFile_); }
};

// The shell's test game over that store.
class StoreGame : public TestGame {
public:
    StoreGame(CallLog* log, const std::string& documents) : TestGame(log) {
        gameSupport_ = std::make_unique<StoreSupport>(this, documents);
    }
    StoreSupport& support() { return static_cast<StoreSupport&>(*gameSupport()); }
    GameSupportDesktopFile& file() { return support().desktopFile(); }
};
