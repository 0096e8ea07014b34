#include "support/core/GameSupportDesktop.h"

#include "game/GameInfoManager.h"
#include "game/MainGame.h"
#include "gamepad/GamepadManager.h"
#include "gamepad/GamepadTouchUI.h"
#include "native/ExtensionEntry.h"
#include "native/NativeBridge.h"
#include "platform/files/DocumentsFolder.h"
#include "platform/stage/Stage.h"
#include "platform/text/Html.h"
#include "support/asset/GameSupportAsset.h"
#include "support/asset/GameSupportBitmapTexture.h"
#include "support/file/GameSupportDesktopFile.h"
#include "support/forum/GameSupportForum.h"
#include "support/localimage/GameSupportDesktopLocalImage.h"
#include "support/sns/GameSupportMobSNS.h"

#include <cstdio>

GameSupportDesktop::GameSupportDesktop(MainGame* game, IEmbedFileList* embedFileList, IEmbedAssetList* embedAssetList)
    : GameSupport(game) {
    auto poster = [this](std::function<void()> task) { postCompletion(std::move(task)); };
    // The extension bridge comes first, before any service; a failing init reports at once.
    extensionEntry_ = std::make_unique<ExtensionEntry>([poster](const std::string& contextId) {
        wk::NativeBridge::Options options;
        options.poster = poster;
        return wk::NativeBridge::open(contextId, options);
    });
    for (const char* type : {ExtensionEvent::INIT_OK, ExtensionEvent::INIT_FAIL, CompensationEvent::NATIVE_DETECTED_TOUCH_END}) {
        extensionEntry_->addEventListener(type, [this](const ExtensionEntryEvent& e) {
            onExtensionStatus(e.type(), e.data().value_or(""));
        });
    }
    extensionEntry_->init();
    gameSupportAsset_ = std::make_unique<GameSupportAsset>(this, embedAssetList);
    gameSupportAsset_->setPoster(poster);
    gameSupportBitmapTexture_ = std::make_unique<GameSupportBitmapTexture>(this);
    gameSupportBitmapTexture_->setPoster(poster);
    auto file = std::make_unique<GameSupportDesktopFile>(this, embedFileList, game->uniqueName(),
                                                         wk::DocumentsFolder::root());
    // What the overlay says about a stored file also reaches the error stream, so a headless
    // run that failed to save does not end in silence.
    file->setMessageSink([this](const std::string& html, int ms) {
        std::fprintf(stderr, "wanderkite: %s\n", wk::htmlToPlainLine(html).c_str());
        if (GameInfoManager* info = game_->gameInfoManager()) info->setRenderDialog(html, ms);
    });
    file->setPoster(poster);
    file->setBrowserParent([this]() -> wk::Group2D* { return game_->bOnStage() ? &game_->stage().root() : nullptr; });
    gameSupportFile_ = std::move(file);
    gameSupportForum_ = std::make_unique<GameSupportForum>(this);
    gameSupportLocalImage_ = std::make_unique<GameSupportDesktopLocalImage>(this);
    gameSupportSNS_ = std::make_unique<GameSupportMobSNS>(this, extensionEntry_.get());
}

GameSupportDesktop::~GameSupportDesktop() = default;

void GameSupportDesktop::onExtensionStatus(const std::string& code, const std::string& level) {
    if (code == "INIT_OK") {
        bExtensionInitOk_ = true;
    } else if (code == "INIT_FAIL") {
        bExtensionInitOk_ = false;
        // Before the overlay exists (a failure during construction) only the flag changes.
        if (GameInfoManager* info = game_->gameInfoManager()) info->setRenderDialog("INIT_FAIL:" + level, 3000);
    } else if (code == "NATIVE_DETECTED_TOUCH_END") {
        // A touch end the runtime missed: release every on-screen key so none stays held.
        if (GamepadManager* pad = game_->gamepadManager()) {
            if (GamepadTouchUI* touch = pad->gamepadTouchUI()) touch->forceTouchEndAll();
        }
    }
}
