#pragma once

#include "platform/assetpack/AssetPack.h"
#include "platform/stage/Stage.h"
#include "wanderkite/app/WanderkiteDesktop.h"
#include "wanderkite/embed/EmbedAssetList_wander_kite_desktop.h"
#include "wanderkite/embed/EmbedFileList_wander_kite.h"

#include <memory>
#include <string>

namespace hostedgame {

// The desktop game as main() makes it, its files and assets from a pack, on a stage while it
// lives.
struct DesktopOnStage {
    explicit DesktopOnStage(wk::Stage& stage, const std::string& packPath = WK_ASSET_PACK)
        : pack(wk::AssetPack::open(packPath)), stage_(stage) {
        game = std::make_unique<WanderkiteDesktop>(&files, &assets);
        stage_.root().addChild(*game);
        game->placeOnStage(stage_);
    }
    ~DesktopOnStage() {
        stage_.root().removeChild(*game);
        game.reset();
    }
    DesktopOnStage(const DesktopOnStage&) = delete;
    DesktopOnStage& operator=(const DesktopOnStage&) = delete;

    std::unique_ptr<wk::AssetPack> pack;
    EmbedFileList_wander_kite files{*pack};
    EmbedAssetList_wander_kite_desktop assets{*pack};
    std::unique_ptr<WanderkiteDesktop> game;

private:
    wk::Stage& stage_;
};

}  // namespace hostedgame
